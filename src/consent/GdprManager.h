#pragma once
// The game's side of the GDPR consent: it asks the host to run its consent process at every
// start, and runs its own EU check (the stored country against the EU list, or an EU-IP request
// when the device reports no country), remembering for good a result that the device is
// outside the EU.
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

class GdprManager : public engine::Ref {
public:
    static constexpr const char* kCountryKey = "GDPR_COUNTRY";
    static constexpr const char* kCheckOnKey = "GDPR_CHECK_ON";
    static constexpr const char* kAgreeKey = "GDPR_AGREE";
    // The consent server ("http://host:port"); empty: none, the EU-IP check fails at once.
    static constexpr const char* kServerKey = "GDPR_SERVER_URL";
    static constexpr const char* kEuIpPath = "/GdprServer/euip.aspx";
    static constexpr float kIpCheckSeconds = 3.0f;
    static constexpr size_t kMaxAnswerBytes = 4096;

    static GdprManager* getInstance();
    static void purgeGdprManager();
    static const std::vector<std::string>& euCountries();

    ~GdprManager() override;
    void init();
    bool isEuCountry() const;
    // Called once at start before the first screen; the answer says whether the check ran on.
    bool checkGdprOn();
    void checkIp(const std::string& url);
    void onGdprCheckIpTimer(float dt);

    // The host's consent form.
    static bool getConsentProcessEnd();
    static bool getConsentOn();
    static void consentRequest();
    static void showPrivacyOptions();

    bool m_isEu = false;
    bool m_countryMissing = false;
    bool m_ipCheckPending = false;
    bool m_ipCheckTimedOut = false;
    float m_ipCheckElapsed = 0;

private:
    GdprManager() = default;
    uint64_t m_generation = 0;
    void onIpAnswer(bool succeeded, long status, const std::string& body);
    void storeOutsideEu();
};
