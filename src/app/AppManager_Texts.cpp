#include "app/AppManager.h"

#include "app/LanguageCode.h"
#include "app/VarList.h"
#include "engine/render/FontSelector.h"

namespace {
std::string fontLanguage(const std::string& code) {
    if (code == "zh_cn") return "zh-Hans";
    if (code == "zh_tw") return "zh-Hant";
    return code;
}
} // namespace

bool AppManager::stringLoad() {
    if (m_strings) return true;
    const std::string language = VarList::getInstance()->getSVR_VAR_Language();
    m_strings = std::make_unique<StringTable>();
    m_strings->load(StringTable::fileForLanguage(language));
    // Texts drawn with system fonts take the face of the language they are written in.
    engine::FontSelector::setDefaultLanguage(fontLanguage(LanguageCode::of(language)));
    return true;
}

std::string AppManager::getstringDataStr(const std::string& key) const {
    return m_strings ? m_strings->get(key) : std::string();
}
