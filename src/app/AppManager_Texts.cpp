#include "app/AppManager.h"

#include "app/VarList.h"

bool AppManager::stringLoad() {
    if (m_strings)
        return true;
    m_strings = std::make_unique<StringTable>();
    m_strings->load(StringTable::fileForLanguage(VarList::getInstance()->getSVR_VAR_Language()));
    return true;
}

std::string AppManager::getstringDataStr(const std::string& key) const {
    return m_strings ? m_strings->get(key) : std::string();
}
