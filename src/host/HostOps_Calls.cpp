/*
 * Passes the game's requests to the host platform as named operations with JNI-style signatures. A
 * method here names a target class, an operation, its signature and its arguments, and the shared
 * HostOps instance makes the call. The answer comes back through the helper for its type, such as
 * callInt or callString. Signature letters and C++ argument types have to change together, in the
 * same order. The game-service call alone builds its own failure answer here; the others return
 * whatever their helper gives.
 */
#include "host/HostOps.h"

#include "util/JsonText.h"

#include <json/writer.h>

namespace {
constexpr const char* kString = "Ljava/lang/String;";
const HostOps& ops() {
    return HostOps::getInstance();
}
// sig(kString, "V") gives "(Ljava/lang/String;)V", and sig("", kString) gives
// "()Ljava/lang/String;".
std::string sig(const std::string& params, const std::string& result) {
    return "(" + params + ")" + result;
}
} // namespace

void HostOps::showAd(int32_t kind) {
    ops().callVoid(kJniMethods, "showAd", "(I)V", {kind});
}
void HostOps::hideAd() {
    ops().callVoid(kJniMethods, "hideAd", "()V");
}
int32_t HostOps::showMidAd(int32_t kind) {
    return ops().callInt(kJniMethods, "showMidAd", "(I)I", {kind});
}
void HostOps::hideMidAd() {
    ops().callVoid(kJniMethods, "hideMidAd", "()V");
}
void HostOps::showFullAd() {
    ops().callVoid(kJniMethods, "showFullAd", "()V");
}

void HostOps::plusBtn_visible(bool first, bool second) {
    ops().callVoid(kJniMethods, "plusBtn_visible", "(ZZ)V", {first, second});
}

void HostOps::makeToast(const std::string& text) {
    ops().callVoid(kJniMethods, "makeToast", sig(kString, "V"), {text});
}
void HostOps::openUrl(const std::string& url) {
    ops().callVoid(kJniMethods, "openUrl", sig(kString, "V"), {url});
}

void HostOps::goMarketApp(int32_t kind, const std::string& package) {
    ops().callVoid(kJniMethods, "goMarketApp", sig(std::string("I") + kString, "V"), {kind, package});
}

void HostOps::goGoogleKelvra() {
    ops().callVoid(kJniMethods, "goGoogleKelvra", "()V");
}
void HostOps::goKelvraYouTube() {
    ops().callVoid(kJniMethods, "goKelvraYouTube", "()V");
}
bool HostOps::linkUnavailable(const std::string& which) {
    return ops().callBool(kJniMethods, "linkUnavailable", "(Ljava/lang/String;)Z", {which});
}

bool HostOps::prefersReducedMotion() {
    return ops().callBool(kJniMethods, "prefersReducedMotion", "()Z");
}

void HostOps::goshare(int32_t kind) {
    ops().callVoid(kJniMethods, "goshare", "(I)V", {kind});
}

void HostOps::sendTrackerInfo(const std::string& screen, const std::string& area, const std::string& action,
                              const std::string& label, int64_t count) {
    const std::string s = kString;
    // Four texts, then J for count: count has to stay an int64_t, since an int32_t would call for
    // I.
    ops().callVoid(kJniMethods, "sendTrackerInfo", sig(s + s + s + s + "J", "V"),
                   {screen, area, action, label, count});
}

void HostOps::sendTrackerScreenInfo(const std::string& screen) {
    ops().callVoid(kJniMethods, "sendTrackerScreenInfo", sig(kString, "V"), {screen});
}

std::string HostOps::getCountry() {
    return ops().callString(kJniMethods, "getCountry", sig("", kString));
}
std::string HostOps::getLanguage() {
    return ops().callString(kJniMethods, "getLanguage", sig("", kString));
}
std::string HostOps::getDeviceUuid() {
    return ops().callString(kJniMethods, "getDeviceUuid", sig("", kString));
}

// Sends the command as JSON text and reads the answer as JSON. The caller gets an object in every
// case that returns, so it can look up "ret_code" without checking the type first.
Json::Value HostOps::kvPlayGameMessage(const Json::Value& command) {
    Json::StyledWriter writer;
    const auto answer =
        ops().call(kAppActivity, "kvPlayGameMessage", sig(kString, kString), {writer.write(command)});
    Json::Value result;
    if (answer) {
        if (JsonText::parse(std::get<std::string>(*answer), result) && result.isObject()) return result;
    }
    // Reached when there is no answer, when it does not parse, or when it parses to something
    // else, such as the array [1]. The value is replaced by a fresh object because JsonCpp does
    // not allow a named member on an array.
    result = Json::Value(Json::objectValue);
    result["ret_code"] = "50001";
    return result;
}

std::string HostOps::agm_getLanguage() {
    return ops().callString(kAgreeManager, "agm_getLanguage", sig("", kString));
}
std::string HostOps::agm_getPackage() {
    return ops().callString(kAgreeManager, "agm_getPackage", sig("", kString));
}
void HostOps::agm_openUrl(const std::string& url) {
    ops().callVoid(kAgreeManager, "agm_openUrl", sig(kString, "V"), {url});
}

std::string HostOps::gdpr_getCountry() {
    return ops().callString(kGdprManager, "gdpr_getCountry", sig("", kString));
}
bool HostOps::getConsentOn() {
    return ops().callBool(kGdprManager, "getConsentOn", "()Z");
}
bool HostOps::getConsentProcessEnd() {
    return ops().callBool(kGdprManager, "getConsentProcessEnd", "()Z");
}
void HostOps::consentRequest() {
    ops().callVoid(kGdprManager, "consentRequest", "()V");
}
void HostOps::showPrivacyOptions() {
    ops().callVoid(kGdprManager, "showPrivacyOptions", "()V");
}
