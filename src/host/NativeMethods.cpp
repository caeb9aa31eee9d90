/*
 * Carries the host's callbacks to the one receiver the game has installed. The pointer is the only
 * shared state and is atomic, so callbacks on different threads need no lock. Each callback that
 * forwards loads it once and tests and uses that same copy, so a change in between cannot turn it
 * null.
 */
#include "host/NativeMethods.h"

#include "host/HostOps.h"
#include "util/Log.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
// Constant-initialised, so a receiver installed during static initialisation is never lost.
std::atomic<NativeReceiver*> g_receiver{nullptr};
} // namespace

// Stores the pointer without taking ownership; null switches the callbacks off. It does not wait
// for a callback already running, so the old receiver must outlive that one.
void NativeMethods::setReceiver(NativeReceiver* receiver) {
    g_receiver.store(receiver);
}
NativeReceiver* NativeMethods::getReceiver() {
    return g_receiver.load();
}
void NativeMethods::closeRequested() {
    if (NativeReceiver* receiver = g_receiver.load()) receiver->onCloseRequested();
}

extern "C" {

int Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd(const char* text) {
    NativeReceiver* receiver = g_receiver.load();
    if (!receiver || !text) return 0;
    // Looking one byte past the limit tells a text of exactly kMaxHostText bytes, which is
    // accepted, from a longer one, without scanning an endless text.
    const size_t length = ::strnlen(text, HostOps::kMaxHostText + 1);
    if (length > HostOps::kMaxHostText) {
        Log::warn("host", "dropped a game-service text longer than %zu bytes", HostOps::kMaxHostText);
        return 0;
    }
    receiver->onGameMessage(std::string(text, length));
    return 0;
}

int Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOn() {
    if (NativeReceiver* receiver = g_receiver.load()) receiver->onSoundMuteOn();
    return 0;
}

int Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOff() {
    if (NativeReceiver* receiver = g_receiver.load()) receiver->onSoundMuteOff();
    return 0;
}

int Java_com_kelvra_util_NativeMethods_NativeSetSoundResume() {
    if (NativeReceiver* receiver = g_receiver.load()) receiver->onSoundResume();
    return 0;
}

int Java_com_kelvra_util_NativeMethods_NativeSetPause() {
    if (NativeReceiver* receiver = g_receiver.load()) receiver->onPause();
    return 0;
}

int Java_com_kelvra_util_NativeMethods_NativeGoEnd() {
    if (NativeReceiver* receiver = g_receiver.load()) receiver->onGoEnd();
    return 0;
}

int Java_com_kelvra_util_NativeMethods_NativeSetCloudReset(int value) {
    if (NativeReceiver* receiver = g_receiver.load()) receiver->onSetCloudReset(value != 0);
    return 0;
}

int Java_com_kelvra_util_NativeMethods_NativeGetCloudReset() {
    NativeReceiver* receiver = g_receiver.load();
    // With no receiver the answer is 0, the same as a setting that is off.
    return receiver && receiver->onGetCloudReset() ? 1 : 0;
}

int Java_com_kelvra_util_NativeMethods_NativeContinueGame(int) {
    return 0;
}
int Java_com_kelvra_util_NativeMethods_NativeCountryCode(int) {
    return 0;
}

} // extern "C"
