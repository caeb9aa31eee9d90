/*
 * Looks a text up in the player's table first and falls back to an English table that is read on
 * demand and then kept.
 */
#include "app/ServiceTexts.h"

#include "app/AppManager.h"

ServiceTexts::ServiceTexts(std::function<std::string(const std::string&)> player)
    : m_player(std::move(player)) {}

ServiceTexts ServiceTexts::fromCore() {
    return ServiceTexts([](const std::string& key) {
        AppManager* core = AppManager::sharedAppManager();
        return core ? core->getstringDataStr(key) : std::string();
    });
}

std::string ServiceTexts::get(const std::string& key) const {
    std::string text = m_player ? m_player(key) : std::string();
    if (!text.empty()) return text;
    // The pointer is set before loading, so the file is read once; if it is missing, the table
    // stays empty.
    if (!m_english) {
        m_english = std::make_shared<StringTable>();
        m_english->load(kFallbackFile);
    }
    return m_english->get(key);
}
