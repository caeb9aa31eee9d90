#pragma once
// The operations the game asks of its host (adverts, toasts, links, analytics, device facts,
// the game service, the consent form). A host fills the table; every call looks its operation up
// by class path, name and signature, and a failed lookup gives the fallback (empty text, false,
// 0) so the game keeps running on a host that lacks an operation.
#include "host/HostSignature.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

using HostValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string>;

class HostOps {
public:
    using Args = std::vector<HostValue>;
    using Operation = std::function<HostValue(const Args&)>;

    // Class paths of the host's operations.
    static constexpr const char* kJniMethods = "com/kelvra/util/JniMethods";
    static constexpr const char* kAppActivity = "com/kelvra/velumi/AppActivity";
    static constexpr const char* kAgreeManager = "com/kelvra/util/AgreeManager";
    static constexpr const char* kGdprManager = "com/kelvra/util/GdprManager";
    // The game's own package name: what the host reports and the store page it opens.
    static constexpr const char* kGamePackage = "com.kelvra.velumi";

    // Host texts longer than this are treated as a failed call rather than kept.
    static constexpr size_t kMaxHostText = 4u * 1024u * 1024u;

    struct OpName {
        const char* classPath;
        const char* name;
        const char* signature;
    };
    // Every operation the game calls, as a host must register it.
    static const std::vector<OpName>& operations();

    static HostOps& getInstance();

    // False when the signature cannot be read; an existing entry of the same key is replaced.
    bool registerOp(const std::string& classPath, const std::string& name, const std::string& signature,
                    Operation op);
    void unregisterOp(const std::string& classPath, const std::string& name, const std::string& signature);
    void clear();
    bool hasOp(const std::string& classPath, const std::string& name, const std::string& signature) const;

    // Looks the operation up now. Nothing when it is missing, when `args` do not fit the
    // signature, or when the answer is not of the signature's result type.
    std::optional<HostValue> call(const std::string& classPath, const std::string& name,
                                  const std::string& signature, const Args& args = {}) const;

    void callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                  const Args& args = {}) const;
    bool callBool(const std::string& classPath, const std::string& name, const std::string& signature,
                  const Args& args = {}) const;
    int32_t callInt(const std::string& classPath, const std::string& name, const std::string& signature,
                    const Args& args = {}) const;
    std::string callString(const std::string& classPath, const std::string& name,
                           const std::string& signature, const Args& args = {}) const;

    // What the game calls (class com/kelvra/util/JniMethods unless noted).
    static void showAd(int32_t kind);
    static void hideAd();
    static int32_t showMidAd(int32_t kind);
    static void hideMidAd();
    static void showFullAd();
    static void plusBtn_visible(bool first, bool second);
    static void makeToast(const std::string& text);
    static void openUrl(const std::string& url);
    static void goMarketApp(int32_t kind, const std::string& package);
    static void goGoogleKelvra();
    static void goKelvraYouTube();
    static void goshare(int32_t kind);
    // True when the host knows it has nowhere to send a link ("market", "maker", "channel",
    // "share"), so the game hides its button; a host without this question answers false.
    static bool linkUnavailable(const std::string& which);
    // True when the system asks programs for less animation; a host without this question
    // answers false.
    static bool prefersReducedMotion();
    static void sendTrackerInfo(const std::string& screen, const std::string& area, const std::string& action,
                                const std::string& label, int64_t count = 1);
    static void sendTrackerScreenInfo(const std::string& screen);
    static std::string getCountry();
    static std::string getLanguage();
    static std::string getDeviceUuid();

    // Game service (AppActivity): the command goes out as JSON text and the answer is read back
    // as JSON; a missing operation or an answer that is not JSON gives {"ret_code": "50001"}.
    static Json::Value kvPlayGameMessage(const Json::Value& command);

    // Terms agreement (AgreeManager).
    static std::string agm_getLanguage();
    static std::string agm_getPackage();
    static void agm_openUrl(const std::string& url);

    // Consent form (GdprManager).
    static std::string gdpr_getCountry();
    static bool getConsentOn();
    static bool getConsentProcessEnd();
    static void consentRequest();
    static void showPrivacyOptions();

private:
    struct Entry {
        HostSignature signature;
        Operation op;
    };
    using Key = std::tuple<std::string, std::string, std::string>;

    mutable std::mutex m_mutex;
    std::map<Key, Entry> m_ops;
};
