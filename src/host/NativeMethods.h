#pragma once
// The native callbacks the host calls, under the names it looks them up by. Each returns 0
// unless noted; with no receiver installed a callback does nothing.
#include "host/NativeReceiver.h"

class NativeMethods {
public:
    // The game installs its receiver once at load; tests install their own. Thread-safe.
    static void setReceiver(NativeReceiver* receiver);
    static NativeReceiver* getReceiver();
    // The desktop window's close button (a phone has none): the receiver may ask first.
    static void closeRequested();
};

extern "C" {
// `text` is a NUL-terminated host text; one longer than HostOps::kMaxHostText is dropped.
int Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd(const char* text);
int Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOn();
int Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOff();
int Java_com_kelvra_util_NativeMethods_NativeSetSoundResume();
int Java_com_kelvra_util_NativeMethods_NativeSetPause();
int Java_com_kelvra_util_NativeMethods_NativeGoEnd();
int Java_com_kelvra_util_NativeMethods_NativeSetCloudReset(int value);
// Returns the cloud-reset setting as 1 or 0.
int Java_com_kelvra_util_NativeMethods_NativeGetCloudReset();
int Java_com_kelvra_util_NativeMethods_NativeContinueGame(int value);
int Java_com_kelvra_util_NativeMethods_NativeCountryCode(int code);
}
