#pragma once
// The terms agreement of Korean-language devices: whether the agreement screen comes first at
// this start, and a policy-version file checked every few days so that a new policy brings the
// screen back at the next start.
#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

class AgreeManager : public engine::Ref {
public:
    static constexpr const char* kSaveTimeKey = "AGREE_SAVETIME";
    static constexpr const char* kPolicyVerKey = "POLICY_VER";
    static constexpr const char* kCheckDaysKey = "CDN_CHKDAY";
    // Bases of the two endpoints ("https://host"); empty: none, every fetch fails at once.
    static constexpr const char* kCdnKey = "POLICY_CDN_URL";
    static constexpr const char* kPolicyWebKey = "POLICY_WEB_URL";
    static constexpr const char* kPolicyPath = "/policy_ver_check/policy.json";
    static constexpr int kDefaultPolicyVer = 20220101;
    static constexpr int kDefaultCheckDays = 7;
    static constexpr size_t kMaxPolicyBytes = 16 * 1024;

    static AgreeManager* getInstance();
    static void closeInstance();
    static AgreeManager* m_Instance;
    // Seconds since 1970; tests set their own clock.
    static void setClock(std::function<int64_t()> clock);

    // Called once at start: true when the agreement screen comes first.
    bool is_AgreeSceneView();
    void cdn_connect();
    void json_proc(const std::string& body);
    void cdn_data_save();
    std::string get_nowTimeString() const;
    void click_service_policy();
    void click_personal_policy();
    // The page address of "/terms" or "/personal"; empty without an endpoint.
    std::string pageUrl(const char* path) const;

    std::string m_packageName;
    std::string m_os = "aos";
    bool m_needAgree = false;
    int m_savedPolicyVer = 0;
    int m_savedCheckDays = 0;
    int m_cdnPolicyVer = 0;
    int m_cdnCheckDays = 0;
    int64_t m_checkTime = 0;
    int m_cdnState = 0;

private:
    AgreeManager() = default;
    uint64_t m_generation = 0;
    static int64_t now();
};
