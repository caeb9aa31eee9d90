/*
 * Keeps one process-wide list of named variables behind typed getters and setters. The list is
 * built on first use and registered with the engine's singletons for purging. Each accessor maps
 * to a fixed key, or to a prefix plus slot number, in the UVarEncrypt base; flags are stored as
 * the integers 0 and 1.
 */
#include "app/VarList.h"

#include "engine/app/Singletons.h"

#include "host/HostOps.h"
#include "util/kvutils.h"

#include <cstdio>
#include <memory>

namespace {
constexpr const char* kDeviceId = "SVR_DEVIDEID";
constexpr const char* kCountry = "SVR_COUNTRY";
constexpr const char* kLanguage = "SVR_LANGUAGE";
constexpr const char* kCrossOn = "SVR_CRSS_LINK_ON";
constexpr const char* kCrossServerOk = "SVR_CRSS_SVR_OK";

std::string slotKey(const char* prefix, int slot) {
    // The longest prefix has 16 characters and an int at most 11, so 48 bytes hold any slot; slot
    // 2 of "SVR_CRSS_LNK" gives "SVR_CRSS_LNK2".
    char key[48];
    std::snprintf(key, sizeof key, "%s%d", prefix, slot);
    return key;
}

std::unique_ptr<VarList>& instance() {
    static std::unique_ptr<VarList> list;
    return list;
}
} // namespace

VarList* VarList::getInstance() {
    auto& list = instance();
    if (!list) {
        // Registered on each creation, so a list built again after a purge is registered again
        // too.
        engine::Singletons::add(&VarList::purgeSharedVarLIst);
        list.reset(new VarList());
    }
    return list.get();
}

void VarList::purgeSharedVarLIst() {
    // Destroys the list, so pointers taken from getInstance earlier must not be used after this;
    // the next getInstance builds a new one holding only the constructor's values.
    instance().reset();
}

VarList::VarList() {
    SetVarString(kDeviceId, "");
    SetVarString(kCountry, "");
    SetVarString(kLanguage, "");
    SetVarInt32(kCrossOn, 0);
    SetVarInt32(kCrossServerOk, 0);
    SetVarString(slotKey("SVR_CRSS_IMG_URL", 0), "");
    SetVarString(slotKey("SVR_CRSS_LNK", 0), "");
}

void VarList::setInitVar() {
    setSVR_VAR_DeviceId(HostOps::getDeviceUuid());
    setSVR_VAR_Country(HostOps::getCountry());
    setSVR_VAR_Language(HostOps::getLanguage());
}

void VarList::setSVR_VAR_DeviceId(const std::string& value) {
    SetVarString(kDeviceId, value);
}
std::string VarList::getSVR_VAR_DeviceId() const {
    return GetVarString(kDeviceId, "");
}
void VarList::setSVR_VAR_Country(const std::string& value) {
    SetVarString(kCountry, value);
}
std::string VarList::getSVR_VAR_Country() const {
    return GetVarString(kCountry, "us");
}
void VarList::setSVR_VAR_Language(const std::string& value) {
    SetVarString(kLanguage, value);
}
std::string VarList::getSVR_VAR_Language() const {
    return GetVarString(kLanguage, "en");
}

void VarList::setCrossOn(bool on) {
    SetVarInt32(kCrossOn, on ? 1 : 0);
}
bool VarList::getCrossOn() const {
    // Compares with 1 instead of testing for non-zero, so any other stored number reads as off.
    return GetVarInt32(kCrossOn, 0) == 1;
}
void VarList::setCross_Svr_OK(bool ok) {
    SetVarInt32(kCrossServerOk, ok ? 1 : 0);
}
bool VarList::getCross_Svr_OK() const {
    return GetVarInt32(kCrossServerOk, 0) == 1;
}

void VarList::setCross_ImgUrl(const std::string& url, int slot) {
    SetVarString(slotKey("SVR_CRSS_IMG_URL", slot), url);
}
std::string VarList::getCross_ImgUrl(int slot) const {
    return GetVarString(slotKey("SVR_CRSS_IMG_URL", slot), "");
}

void VarList::setCross_Link(const std::string& link, int slot) {
    // Works on a copy because the replacement happens in place; "xOA1" is stored as "x001", and
    // getCross_Link returns that changed form.
    std::string value = link;
    kvutils::ReplaceString(value, "OA", "00");
    SetVarString(slotKey("SVR_CRSS_LNK", slot), value);
}
std::string VarList::getCross_Link(int slot) const {
    return GetVarString(slotKey("SVR_CRSS_LNK", slot), "");
}
