// The options' volume and language panel: music and effect loudness in steps of ten, and the
// language the next start uses (the system's when none is chosen).
#include "app/AppManager.h"
#include "app/LanguageCode.h"
#include "app/VarList.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "scenes/TitleScene.h"
#include "ui/TouchSprite.h"

#include <algorithm>
#include <iterator>

using namespace engine;

namespace {

// Each language under its own name, so a player who cannot read the current one finds theirs.
struct Language {
    const char* code;
    const char* name;
};
// The order is the order the arrows step through. The first entry stands for the system's
// language: its null name makes refreshAudioPanel show the "opt_langsystem" text, and
// languageIndex falls back to it, so it has to stay first.
const Language kLanguages[] = {
    {"", nullptr},         {"en", "English"},          {"ko", "한국어"},     {"ja", "日本語"},
    {"zh_TW", "繁體中文"}, {"zh_CN", "简体中文"},      {"es", "Español"},    {"ru", "Русский"},
    {"pt", "Português"},   {"de", "Deutsch"},          {"fr", "Français"},   {"it", "Italiano"},
    {"th", "ไทย"},         {"in", "Bahasa Indonesia"}, {"vi", "Tiếng Việt"}, {"hi", "हिन्दी"},
    {"tr", "Türkçe"}};
constexpr int kLanguageCount = static_cast<int>(std::size(kLanguages));

// Tags start at 1 because 0 is taken: the options' own row button carries it, and
// onClick_AudioStep uses it for a missing sender.
enum Tag { kMusicDown = 1, kMusicUp, kEffectsDown, kEffectsUp, kLanguageDown, kLanguageUp, kDone };

const Color4B kHeading(107, 63, 36, 255);
const Color4B kText(61, 42, 30, 255);
constexpr const char* kHeavy = "Noto Sans Black";
constexpr float kLeft = 110, kValueX = 480;

std::string text(const char* key) {
    AppManager* core = AppManager::sharedAppManager();
    return core ? core->getstringDataStr(key) : std::string();
}

Label* label(Node* parent, const std::string& s, float size, const Color4B& colour, Vec2 at, Vec2 anchor,
             const char* font = "") {
    Label* l = Label::createWithSystemFont(s, font, size);
    if (!l) return nullptr;
    l->setTextColor(colour);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent->addChild(l, 1);
    return l;
}

// Shrinks a label that would be wider than `width`; never grows it.
void fitWidth(Label* l, float width) {
    if (!l) return;
    // Back to full size before measuring, since the language value is refitted after each step: a
    // short name following a long one would otherwise keep the small scale. A text 250 wide in a
    // space of 190 gets 190 / 250 = 0.76.
    l->setScale(1.0f);
    const float w = l->getContentSize().width;
    if (w > width && w > 0) l->setScale(width / w);
}

int languageIndex(const std::string& code) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == kLanguages[i].code) return i;
    // A code missing from the table counts as the first entry, so callers can index kLanguages
    // without a check.
    return 0;
}

} // namespace

// The caller keeps the result only if it needs it, as the parent holds the button. Handlers shared
// by several plates read `tag` from the sender. Returns null when the plate or the button can't be
// created.
TouchSprite* TitleScene::addPlateButton(Node* parent, const Vec2& at, const Size& size,
                                        const std::string& words, int tag, Click TitleScene::*click) {
    // The honey plate of the menu buttons, stretched to the size asked for, with words on it.
    auto* plate = NineSliceSprite::create("common/popup_1.webp", Rect(34, 32, 332, 38));
    if (!plate) return nullptr;
    plate->setContentSize(size);
    TouchSprite* button = TouchSprite::create(nullptr, nullptr, nullptr, this, click);
    if (!button) return nullptr;
    button->setNormalImage(plate);
    button->setPosition(at);
    button->setTag(tag);
    parent->addChild(button, 1);
    // Centred by `size`, the same size the plate was stretched to; fitWidth leaves 15 free on each
    // side.
    if (Label* l = label(button, words, 34, kHeading, Vec2(size.width / 2, size.height / 2), Vec2(0.5f, 0.5f),
                         kHeavy))
        fitWidth(l, size.width - 30);
    return button;
}

void TitleScene::buildAudioPanel() {
    // The options panel has to exist already, because the row button becomes its child.
    if (!m_optionPanel) return;
    // Its way in is a row of the options' column (layoutOptionPanel places it).
    m_audioBtn = addPlateButton(m_optionPanel, Vec2(360, 225), Size(400, 90), text("opt_audiolang"), 0,
                                &TitleScene::onClick_AudioPanel);

    m_audioPanel = NineSliceSprite::create("common/popup_0.webp", Rect(31, 31, 34, 34));
    if (!m_audioPanel) return;
    m_audioPanel->setContentSize(Size(640, 600));
    m_audioPanel->setPosition(360, 640);
    m_audioPanel->setVisible(false);
    addChild(m_audioPanel, 10);
    // Each row carries the address of the member that receives its value label, so one loop fills
    // all three. Positions are inside the 640 by 600 panel.
    const struct Row {
        const char* key;
        float y;
        int down, up;
        Label** value;
    } rows[] = {{"opt_music", 450, kMusicDown, kMusicUp, &m_musicValue},
                {"opt_effects", 340, kEffectsDown, kEffectsUp, &m_effectsValue},
                {"opt_language", 230, kLanguageDown, kLanguageUp, &m_languageValue}};
    if (Label* heading = label(m_audioPanel, text("opt_audiolang"), 38, kHeading, Vec2(320, 535),
                               Vec2(0.5f, 0.5f), kHeavy))
        fitWidth(heading, 560);
    // The value sits at 480 - 40 = 440, midway between the arrows at 300 and 580. These are 80
    // wide, which leaves 340 to 540 free, hence the limit of 190 for a language name.
    for (const Row& r : rows) {
        if (Label* l =
                label(m_audioPanel, text(r.key), 32, kHeading, Vec2(kLeft - 70, r.y), Vec2(0, 0.5f), kHeavy))
            fitWidth(l, 190);
        addPlateButton(m_audioPanel, Vec2(300, r.y), Size(80, 80), "<", r.down,
                       &TitleScene::onClick_AudioStep);
        addPlateButton(m_audioPanel, Vec2(580, r.y), Size(80, 80), ">", r.up, &TitleScene::onClick_AudioStep);
        *r.value = label(m_audioPanel, "", 30, kText, Vec2(kValueX - 40, r.y), Vec2(0.5f, 0.5f));
    }
    m_languageNote = label(m_audioPanel, text("opt_langnext"), 22, kText, Vec2(320, 160), Vec2(0.5f, 0.5f));
    fitWidth(m_languageNote, 560);
    addPlateButton(m_audioPanel, Vec2(320, 80), Size(260, 84), text("svc_namesave"), kDone,
                   &TitleScene::onClick_AudioStep);
    // The value labels were created blank; this puts the first texts in them.
    refreshAudioPanel();
}

void TitleScene::refreshAudioPanel() {
    if (m_musicValue) m_musicValue->setString(std::to_string(AppManager::getMusicVolume()) + "%");
    if (m_effectsValue) m_effectsValue->setString(std::to_string(AppManager::getEffectVolume()) + "%");
    const std::string chosen = AppManager::getLanguageChoice();
    const int i = languageIndex(chosen);
    if (m_languageValue) {
        m_languageValue->setString(kLanguages[i].name ? kLanguages[i].name : text("opt_langsystem"));
        fitWidth(m_languageValue, 190);
    }
    // Said only when the choice differs from the texts on show now.
    const std::string running = VarList::getInstance()->getSVR_VAR_Language();
    // Both codes go through LanguageCode::of, so two spellings it treats as one language don't
    // raise the note. Without a choice the note stays hidden.
    const bool differs = !chosen.empty() && LanguageCode::of(chosen) != LanguageCode::of(running);
    if (m_languageNote) m_languageNote->setVisible(differs);
}

void TitleScene::showAudioPanel(bool show) {
    // This flag moves input between the layers: optionAllowed fails while it is set, and
    // onClick_AudioStep accepts touches only then.
    m_audioOpen = show;
    if (m_audioPanel) m_audioPanel->setVisible(show);
    if (show) refreshAudioPanel();
}

bool TitleScene::onClick_AudioPanel(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("OPTION_AUDIO_LANGUAGE");
    showAudioPanel(true);
    return true;
}

bool TitleScene::onClick_AudioStep(Ref* sender, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    // Guarded by m_audioOpen itself, because optionAllowed is false for as long as this panel is
    // open.
    if (!gate(phase, inside, m_audioOpen, act)) return false;
    if (!act) return true;
    // The cast relies on this handler being given only to buttons from addPlateButton, which are
    // nodes with a tag.
    const int tag = sender ? static_cast<Node*>(sender)->getTag() : 0;
    const int step = AppManager::kVolumeStep;
    switch (tag) {
    case kMusicDown:
    case kMusicUp:
        AppManager::setMusicVolume(AppManager::getMusicVolume() + (tag == kMusicUp ? step : -step));
        break;
    case kEffectsDown:
    case kEffectsUp:
        AppManager::setEffectVolume(AppManager::getEffectVolume() + (tag == kEffectsUp ? step : -step));
        break;
    case kLanguageDown:
    case kLanguageUp: {
        const int i = languageIndex(AppManager::getLanguageChoice());
        // Wraps at both ends; stepping down adds count - 1 so the remainder never sees a negative
        // number. With 17 entries, down from 0 gives 16 % 17 = 16, and up from 16 gives 17 % 17 =
        // 0.
        const int next = (i + (tag == kLanguageUp ? 1 : kLanguageCount - 1)) % kLanguageCount;
        AppManager::setLanguageChoice(kLanguages[next].code);
        break;
    }
    case kDone:
        // Leaves before the shared ending, which would refresh a panel just hidden; showAudioPanel
        // refreshes it at the next opening.
        clickSound();
        showAudioPanel(false);
        return true;
    default:
        break;
    }
    // After the change, so the click is heard at the new effect loudness.
    clickSound();
    // Reads the settings back instead of reusing the numbers computed above, so the panel shows
    // what AppManager reports after the change.
    refreshAudioPanel();
    return true;
}
