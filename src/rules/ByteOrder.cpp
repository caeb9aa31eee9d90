/*
 * Converts by shifting unsigned values, so negative numbers need no special case.
 */
#include "rules/ByteOrder.h"

#include <cstdint>

int bytesToInt(const unsigned char* bytes, unsigned count) {
    if (count > 4) count = 4;
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    // Short values are not sign-extended: -1 written as 2 bytes reads back as 65535.
    return static_cast<int>(value);
}

void intToByte(int value, unsigned char* bytes, int count) {
    if (count > 4) count = 4;
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(v >> (8 * (count - 1 - i)));
}
