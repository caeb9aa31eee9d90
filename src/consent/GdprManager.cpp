/*
 * Works out at start whether the device counts as inside the EU, and passes consent form calls
 * straight on to the host. A known country is compared with the list at once; a missing one leads
 * to a web request, limited by a scheduler timer that runs beside it. Both paths end in the same
 * stored switch, which turns the check off for later starts once the device is found to be
 * outside. Timeouts and failed requests store nothing, so the next start tries again.
 */
#include "consent/GdprManager.h"

#include "engine/app/Director.h"
#include "engine/app/Singletons.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scheduler.h"
#include "host/HostOps.h"
#include "util/kvutils.h"

#include "util/Log.h"

using engine::SettingsStore;

namespace {
GdprManager* s_instance = nullptr;
uint64_t s_generations = 0;
} // namespace

const std::vector<std::string>& GdprManager::euCountries() {
    static const std::vector<std::string> list = {
        "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GR", "HR", "HU", "IE",
        "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO"};
    return list;
}

GdprManager* GdprManager::getInstance() {
    if (!s_instance) {
        engine::Singletons::add(&GdprManager::purgeGdprManager);
        s_instance = new GdprManager();
        // Each manager gets its own number, because a later one could be allocated at the same
        // address and a pointer comparison would take it for the one that asked.
        s_instance->m_generation = ++s_generations;
        s_instance->init();
    }
    return s_instance;
}

void GdprManager::purgeGdprManager() {
    if (!s_instance) return;
    GdprManager* manager = s_instance;
    s_instance = nullptr;
    manager->release();
}

GdprManager::~GdprManager() {
    // The timer is registered with this pointer, so it must be gone before the object is.
    engine::Director::getInstance()->getScheduler()->unschedule(&GdprManager::onGdprCheckIpTimer, this);
    if (s_instance == this) s_instance = nullptr;
}

void GdprManager::init() {
    const std::string country = HostOps::gdpr_getCountry();
    auto* settings = SettingsStore::getInstance();
    settings->setText(kCountryKey, country);
    settings->flush();
    // Must follow the write above, since isEuCountry reads the country from the store.
    m_isEu = isEuCountry();
    m_countryMissing = country.empty() || kvutils::iequals(country, "null");
}

bool GdprManager::isEuCountry() const {
    const std::string country = SettingsStore::getInstance()->getText(kCountryKey, "");
    // The first two letters decide, in either case: "de_DE" is compared as "de" and matches "DE".
    // A text shorter than two letters matches nothing.
    if (country.size() < 2) return false;
    const std::string two = country.substr(0, 2);
    for (const auto& code : euCountries())
        if (kvutils::iequals(two, code)) return true;
    return false;
}

void GdprManager::storeOutsideEu() {
    auto* settings = SettingsStore::getInstance();
    settings->setBool(kAgreeKey, false);
    settings->flush();
    // This switch is what checkGdprOn reads first; once it is false, neither the country nor the
    // server is looked at again.
    settings->setBool(kCheckOnKey, false);
    settings->flush();
}

bool GdprManager::checkGdprOn() {
    auto* settings = SettingsStore::getInstance();
    if (!settings->getBool(kCheckOnKey, true)) return false;
    // Tested before m_isEu, which is also false for a missing country and would otherwise be
    // stored as outside the EU. True is returned without waiting for the answer.
    if (m_countryMissing) {
        const std::string server = settings->getText(kServerKey, "");
        checkIp(server.empty() ? std::string() : server + kEuIpPath);
        return true;
    }
    if (m_isEu) return true;
    storeOutsideEu();
    return false;
}

void GdprManager::checkIp(const std::string& url) {
    // The state is reset before the request goes out, because onIpAnswer and the timer both act on
    // these flags.
    m_ipCheckPending = true;
    m_ipCheckTimedOut = false;
    m_ipCheckElapsed = 0;
    engine::Director::getInstance()->getScheduler()->schedule(&GdprManager::onGdprCheckIpTimer, this,
                                                              1.0f / 60.0f, false);
    if (url.empty()) {
        // No consent server configured: the request fails as an unreachable one would.
        Log::info("gdpr", "no EU-IP server configured; the check runs again next start");
        // Clears the pending flag, so the timer already scheduled runs out after its three seconds
        // without recording a timeout.
        onIpAnswer(false, 0, {});
        return;
    }
    engine::HttpRequest request;
    request.method = engine::HttpRequest::Method::POST;
    request.url = url;
    request.connectTimeout = kIpCheckSeconds;
    request.readTimeout = kIpCheckSeconds;
    request.maxResponseBytes = kMaxAnswerBytes;
    // The answer may come after the manager has gone (or never, at exit): it is delivered only
    // to the manager that asked.
    const uint64_t asker = m_generation;
    request.callback = [asker](const engine::HttpResponse& response) {
        if (s_instance && s_instance->m_generation == asker)
            s_instance->onIpAnswer(response.succeeded, response.responseCode, response.body);
    };
    engine::HttpClient::getInstance()->send(std::move(request));
}

void GdprManager::onIpAnswer(bool succeeded, long status, const std::string& body) {
    m_ipCheckPending = false;
    // An answer after the time limit is dropped even if it is valid, and the check stays on for
    // the next start.
    if (m_ipCheckTimedOut) return;
    // Only a real answer counts: an error page is not a statement about the address.
    if (!succeeded || status != 200) return;
    // A leading Y means inside the EU: the stored switch stays as it is and the check is repeated
    // at each start.
    if (!body.empty() && (body[0] == 'Y' || body[0] == 'y')) return;
    storeOutsideEu();
}

void GdprManager::onGdprCheckIpTimer(float dt) {
    m_ipCheckElapsed += dt;
    if (m_ipCheckElapsed < kIpCheckSeconds) return;
    // The timer ends itself here whether or not an answer came; only a request still pending is
    // marked as timed out.
    engine::Director::getInstance()->getScheduler()->unschedule(&GdprManager::onGdprCheckIpTimer, this);
    if (m_ipCheckPending) {
        m_ipCheckPending = false;
        m_ipCheckTimedOut = true;
    }
}

bool GdprManager::getConsentProcessEnd() {
    return HostOps::getConsentProcessEnd();
}
bool GdprManager::getConsentOn() {
    return HostOps::getConsentOn();
}
void GdprManager::consentRequest() {
    HostOps::consentRequest();
}
void GdprManager::showPrivacyOptions() {
    HostOps::showPrivacyOptions();
}
