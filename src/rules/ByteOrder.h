#pragma once
// Big-endian integers of 1 to 4 bytes, the byte order of the stage file.

// The first byte is the most significant; counts above 4 read only 4 bytes.
int bytesToInt(const unsigned char* bytes, unsigned count);
// Writes the low `count` bytes of `value` (at most 4), most significant first.
void intToByte(int value, unsigned char* bytes, int count);
