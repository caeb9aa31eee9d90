/*
 * Decides at start whether Korean-language users see the terms screen, and keeps the stored policy
 * version, check interval and last check time that this rests on. The start check answers from the
 * store at once, while a policy request it may send is answered later through a callback. That
 * answer can therefore only change what the next start decides. Saving an agreement uses the
 * server's values if they have arrived and built-in defaults otherwise, with m_cdnState recording
 * which of the two came first.
 */
#include "consent/AgreeManager.h"

#include "engine/app/Singletons.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SettingsStore.h"
#include "host/HostOps.h"
#include "util/JsonText.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <cctype>
#include <cstdio>
#include <ctime>

using engine::SettingsStore;

AgreeManager* AgreeManager::m_Instance = nullptr;

namespace {
std::function<int64_t()>& clockFn() {
    static std::function<int64_t()> fn;
    return fn;
}

// Whole seconds written as text; anything else (empty, letters, a sign) reads as 0.
int64_t parseSeconds(const std::string& text) {
    // Eighteen digits stay below the int64_t limit, so the loop can't overflow.
    if (text.empty() || text.size() > 18) return 0;
    int64_t v = 0;
    for (unsigned char c : text) {
        if (!std::isdigit(c)) return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A host text going into a web address is percent-encoded.
std::string queryValue(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

int readInt(const Json::Value& root, const char* name, int fallback) {
    const Json::Value& v = root[name];
    return v.isInt() ? v.asInt() : fallback;
}

void store(const char* key, int value) {
    SettingsStore::getInstance()->setInt(key, value);
    SettingsStore::getInstance()->flush();
}
void storeText(const char* key, const std::string& value) {
    SettingsStore::getInstance()->setText(key, value);
    SettingsStore::getInstance()->flush();
}
} // namespace

AgreeManager* AgreeManager::getInstance() {
    static uint64_t generations = 0;
    if (!m_Instance) {
        engine::Singletons::add(&AgreeManager::closeInstance);
        m_Instance = new AgreeManager();
        m_Instance->m_generation = ++generations;
    }
    return m_Instance;
}

void AgreeManager::closeInstance() {
    AgreeManager* manager = m_Instance;
    // Cleared before the release, so that a request still under way sees that its manager is no
    // longer the current one.
    m_Instance = nullptr;
    if (manager) manager->release();
}

void AgreeManager::setClock(std::function<int64_t()> clock) {
    clockFn() = std::move(clock);
}

int64_t AgreeManager::now() {
    return clockFn() ? clockFn()() : static_cast<int64_t>(std::time(nullptr));
}

std::string AgreeManager::get_nowTimeString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(m_checkTime));
    return text;
}

bool AgreeManager::is_AgreeSceneView() {
    const std::string language = HostOps::agm_getLanguage();
    // Just the first two letters count, in either case: "ko", "KO" and "ko_KR" all pass.
    if (language.size() < 2 || !kvutils::iequals(language.substr(0, 2), "ko")) return false;

    m_packageName = HostOps::agm_getPackage();
    m_os = "aos";
    m_needAgree = false;
    m_savedPolicyVer = m_savedCheckDays = m_cdnPolicyVer = m_cdnCheckDays = 0;
    m_cdnState = 0;
    m_checkTime = now();

    auto* settings = SettingsStore::getInstance();
    const std::string saveTime = settings->getText(kSaveTimeKey, "");
    m_savedPolicyVer = settings->getInt(kPolicyVerKey, 0);
    m_savedCheckDays = settings->getInt(kCheckDaysKey, 0);

    if (!saveTime.empty() && m_savedPolicyVer != 0 && m_savedCheckDays != 0) {
        const int64_t t = parseSeconds(saveTime);
        if (t == 0) {
            m_needAgree = true;
            cdn_connect();
        } else if ((m_checkTime - t) / 86400 >= m_savedCheckDays) {
            cdn_connect();
        }
    } else {
        // A missing time, version or interval means no complete agreement is stored. json_proc
        // relies on this when it writes version 0 to bring the screen back.
        m_needAgree = true;
        cdn_connect();
    }
    return m_needAgree;
}

void AgreeManager::cdn_connect() {
    const std::string base = SettingsStore::getInstance()->getText(kCdnKey, "");
    if (base.empty()) {
        // No policy server configured: the same as an unreachable one, nothing is stored.
        Log::info("agree", "no policy server configured; the check is skipped");
        return;
    }
    engine::HttpRequest request;
    request.url = base + kPolicyPath;
    request.maxResponseBytes = kMaxPolicyBytes;
    AgreeManager* self = this;
    // The request holds its own reference until the callback has run. This also keeps the address
    // from being reused, so comparing m_Instance with self is reliable.
    retain();
    request.callback = [self](const engine::HttpResponse& response) {
        // A manager closed meanwhile has nothing left to decide.
        if (m_Instance == self && response.succeeded && response.responseCode == 200)
            self->json_proc(response.body);
        self->release();
    };
    engine::HttpClient::getInstance()->send(std::move(request));
}

void AgreeManager::json_proc(const std::string& body) {
    Json::Value root;
    if (!JsonText::parse(body, root) || !root.isObject()) return;
    m_cdnPolicyVer = readInt(root, "version", 0);
    m_cdnCheckDays = readInt(root, "chkday", kDefaultCheckDays);
    if (m_cdnState == 0) {
        m_cdnState = 1;
        if (!m_needAgree) {
            // Version 0 makes the next is_AgreeSceneView ask for agreement again. The new interval
            // is stored only when the version is unchanged, as a new agreement will save both
            // values anyway.
            if (m_cdnPolicyVer != m_savedPolicyVer)
                store(kPolicyVerKey, 0);
            else if (m_cdnCheckDays != m_savedCheckDays)
                store(kCheckDaysKey, m_cdnCheckDays);
        }
    }
    storeText(kSaveTimeKey, get_nowTimeString());
}

void AgreeManager::cdn_data_save() {
    // The answer came before the agreement: json_proc has already stored the time, so only version
    // and interval remain.
    if (m_cdnState == 1) {
        store(kPolicyVerKey, m_cdnPolicyVer);
        store(kCheckDaysKey, m_cdnCheckDays);
        return;
    }
    storeText(kSaveTimeKey, get_nowTimeString());
    store(kPolicyVerKey, kDefaultPolicyVer);
    store(kCheckDaysKey, kDefaultCheckDays);
    // State 2 makes a late answer skip the comparison in json_proc, so it only renews the check
    // time and leaves the defaults just saved.
    m_cdnState = 2;
}

std::string AgreeManager::pageUrl(const char* path) const {
    const std::string base = SettingsStore::getInstance()->getText(kPolicyWebKey, "");
    if (base.empty()) return {};
    return base + path + "?game=" + queryValue(m_packageName) + "&lang=ko&os=" + queryValue(m_os);
}

void AgreeManager::click_service_policy() {
    const std::string url = pageUrl("/terms");
    if (!url.empty()) HostOps::agm_openUrl(url);
}

void AgreeManager::click_personal_policy() {
    const std::string url = pageUrl("/personal");
    if (!url.empty()) HostOps::agm_openUrl(url);
}
