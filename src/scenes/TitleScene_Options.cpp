// The options panel: sound, card theme, review, the social page, help and the privacy options.
#include "app/AppManager.h"
#include "app/GameOptions.h"
#include "app/PhotoDeck.h"
#include "app/VarList.h"
#include "engine/actions/Actions.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/FontSelector.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "host/HostOps.h"
#include "scenes/TitleScene.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"
#include "util/kvutils.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace engine;

namespace {
// Theme buttons across the theme box, from its centre: four drawn themes, or those and the photos.
const float kThemeOffsets[4] = {-225, -75, 75, 225};
// Used once the photo button exists. Neighbours then stand 124 apart instead of 150, and the outer
// centres move out just from 225 to 248. The index is the slot in m_themeBtns, so the last entry
// belongs to the photos.
const float kFiveThemeOffsets[5] = {-248, -124, 0, 124, 248};
constexpr float kFiveThemeScale = 0.85f; // five buttons share the box's width
constexpr float kPhotoInButton = 112;    // the photo's side on its button
constexpr float kPanelWidth = 700;
constexpr float kPanelPad = 44;     // frame, rim and air above the caption and below the last button
// layoutOptionPanel repeats the plate height as 104 and its half as 52, so a change of plate size
// has to be made there too.
constexpr float kButtonPitch = 114; // 104 px plates with 10 px between them
constexpr float kCaptionHeight = 52;
constexpr float kThemeToButtons = 36;
// moveThemeSelect multiplies these by the fit for the number of buttons. With five themes the
// chosen one is drawn at 0.85 * 1.08 = 0.918 and the others at 0.85 * 0.9 = 0.765.
constexpr float kThemeChosenScale = 1.08f, kThemeOtherScale = 0.9f;
const Color3B kThemeOtherTint(215, 205, 190); // warm, so the unchosen read as quieter, not grey
const Color4B kCaptionColour(107, 63, 36, 255);
// Theme buttons in the order of the card themes 0 to 3.
const char* const kThemePictures[4][2] = {{"theme/theme_btn_0.webp", "theme/theme_btn_1.webp"},
                                          {"theme/theme_btn_6.webp", "theme/theme_btn_7.webp"},
                                          {"theme/theme_btn_2.webp", "theme/theme_btn_3.webp"},
                                          {"theme/theme_btn_4.webp", "theme/theme_btn_5.webp"}};
} // namespace

// Puts a plate with its click handler on the option panel, which must already exist, and centres a
// two-tile icon on it when icon0 is given. The icon goes back through the reference so that the
// handler can pass it to pressLook. If the plate can't be made, the result is null and the icon
// reference is left as it was.
TouchSprite*
TitleScene::addPanelButton(float x, float y, TiledSprite*& icon, const char* icon0, const char* icon1,
                           bool (TitleScene::*click)(Ref*, Touch*, tagCLICK_EVENT_ID, int, bool)) {
    TouchSprite* button = TouchSprite::create("common/popup_1.webp", nullptr, nullptr, this, click);
    if (!button) return nullptr;
    button->setPosition(x, y);
    m_optionPanel->addChild(button);
    // Tile 0 is the resting picture and tile 1 the pressed one, the order pressLook relies on.
    if (icon0 && (icon = TiledSprite::create({icon0, icon1}))) {
        const Size& size = button->getContentSize();
        icon->setPosition(size.width / 2, size.height / 2);
        button->addChild(icon);
    }
    return button;
}

// Creates the panel and its children, then leaves the arranging to layoutOptionPanel. The panel
// comes first because addPanelButton adds to it, and the layout comes last because it measures and
// places what was built before it.
void TitleScene::buildOptionPanel() {
    m_optionPanel = NineSliceSprite::create("common/popup_0.webp", Rect(31, 31, 34, 34));
    // A starting size, like the heights given to the buttons below: the layout replaces them. The
    // centred anchor and the position stay, so the panel grows equally up and down around (360,
    // 640).
    m_optionPanel->setContentSize(Size(720, 1025));
    m_optionPanel->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_optionPanel->setPosition(360, 640);
    addChild(m_optionPanel);

    m_soundBtn = addPanelButton(360, 645, m_soundOnIcon, "menu/soundon_0.webp", "menu/soundon_1.webp",
                                &TitleScene::onClick_Sound);
    // The sound plate carries two icons in the same place, and onClick_Sound shows one while it
    // hides the other. addPanelButton makes a single icon, so the second is added by hand.
    if (m_soundBtn &&
        (m_soundOffIcon = TiledSprite::create({"menu/soundoff_0.webp", "menu/soundoff_1.webp"}))) {
        const Size& size = m_soundBtn->getContentSize();
        m_soundOffIcon->setPosition(size.width / 2, size.height / 2);
        m_soundBtn->addChild(m_soundOffIcon);
    }
    m_reviewBtn = addPanelButton(360, 540, m_reviewIcon, "menu/review_0.webp", "menu/review_1.webp",
                                 &TitleScene::onClick_GameReview);
    m_optionSocialBtn = addPanelButton(360, 435, m_facebookIcon, "menu/facebook_0.webp",
                                       "menu/facebook_1.webp", &TitleScene::onClick_OptionGoFaceUrl);
    m_helpBtn = addPanelButton(360, 330, m_helpIcon, "menu/info_0.webp", "menu/info_1.webp",
                               &TitleScene::onClick_Help);
    m_optionCloseBtn = addPanelButton(360, 120, m_closeIcon, "menu/continue_0.webp", "menu/continue_1.webp",
                                      &TitleScene::onClick_OptionExit);

    if ((m_themeBox = Sprite::create("theme/theme_bg.webp"))) m_optionPanel->addChild(m_themeBox);
    AppManager* core = AppManager::sharedAppManager();
    if ((m_themeCaption = Label::createWithSystemFont(core ? core->getstringDataStr("cardtheme") : "",
                                                      FontSelector::kHeaviestSans, 34))) {
        m_themeCaption->setTextColor(kCaptionColour);
        m_optionPanel->addChild(m_themeCaption);
    }
    for (int i = 0; i < 4; ++i) {
        m_themeBtns[i] = TouchSprite::create(kThemePictures[i][0], kThemePictures[i][1], nullptr, this,
                                             &TitleScene::onClick_OptionCard);
        if (!m_themeBtns[i]) continue;
        // The tag comes back in onClick_OptionCard, where it is both the slot in m_themeBtns and
        // the card index to store, so it must equal i.
        m_themeBtns[i]->setTag(i);
        m_optionPanel->addChild(m_themeBtns[i]);
    }
    // Runs before the glow is made, so here the glow is added after the photo button and lies over
    // it. A photo button made by a later layout needs the z-order set in addPhotoThemeButton
    // instead.
    addPhotoThemeButton();
    if ((m_themeSelect = Sprite::create("theme/select_effect_0.webp"))) {
        std::vector<Ref*> frames;
        for (const char* file : {"theme/select_effect_0.webp", "theme/select_effect_1.webp"})
            if (SpriteFrame* frame = SpriteFrame::create(file)) frames.push_back(frame);
        // A picture that fails to load is left out of the animation; if neither loads, the glow is
        // a still sprite.
        if (!frames.empty())
            m_themeSelect->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.7f))));
        m_optionPanel->addChild(m_themeSelect);
    }

    // Its visibility has to be settled before the layout below, which leaves hidden buttons out of
    // the column and so closes the gap.
    m_gdprBtn = addPanelButton(360, 225, m_gdprIcon, "gdpr/bt_option_gdpr.webp",
                               "gdpr/bt_option_gdpr_light.webp", &TitleScene::onClick_Privacy);
    // Privacy options are offered only to players the host's consent rules apply to.
    if (m_gdprBtn) m_gdprBtn->setVisible(HostOps::getConsentOn());

    buildAccessRow();

    // Two characters of the tag, from its second one on, follow the version: a tag "x12y" would
    // add "12". The tag must not be empty, because substr throws when the start lies past the end.
    const std::string version = std::string(GameOptions::kVersion) + std::string(kBuildTag).substr(1, 2);
    if ((m_versionLabel = Label::createWithSystemFont(version, "", 18))) {
        // Anchored by its lower left corner, so it stays in the panel's corner whatever height the
        // layout works out.
        m_versionLabel->setAnchorPoint(Vec2(0, 0));
        m_versionLabel->setPosition(31, 31);
        m_optionPanel->addChild(m_versionLabel);
    }
    layoutOptionPanel();
}

// Fills slot 4 once there is a photo to show. Both buildOptionPanel and each layout call it, so
// photos that arrive later get their button at the next layout; a filled slot, no panel or an
// empty deck makes it do nothing. The button gets its position and scale from the layout, not
// here.
void TitleScene::addPhotoThemeButton() {
    const PhotoDeck deck = PhotoDeck::current();
    if (m_themeBtns[4] || !m_optionPanel || deck.count() == 0) return;
    // The button plate of the drawn themes, its preview covered by the first photo.
    TouchSprite* button = TouchSprite::create(kThemePictures[0][0], kThemePictures[0][1], nullptr, this,
                                              &TitleScene::onClick_OptionCard);
    if (!button) return;
    // onClick_OptionCard looks the tag up in m_themeBtns, so kDesignIndex has to be the slot
    // filled below, 4.
    button->setTag(PhotoDeck::kDesignIndex);
    if (Sprite* photo = Sprite::create(deck.photoPath(0))) {
        const Size size = button->getContentSize();
        // Scaled by width alone: a photo 224 wide gets 0.5 and is drawn 112 wide, and its height
        // follows in proportion. The lower bound of 1 keeps a zero width from dividing.
        photo->setScale(kPhotoInButton / std::max(1.0f, photo->getContentSize().width));
        photo->setPosition(size.width / 2, size.height * 0.55f);
        button->addChild(photo);
    }
    m_themeBtns[4] = button;
    m_optionPanel->addChild(button);
    // A button added after the selection glow would hide it.
    if (m_themeSelect) m_themeSelect->setLocalZOrder(1);
}

// Arranges the panel from the top down: caption, theme box, the visible buttons, then the row of
// switches. The height is worked out first, because positions count from the panel's bottom edge.
// It has to run again whenever a button appears, disappears or changes visibility.
void TitleScene::layoutOptionPanel() {
    if (!m_optionPanel) return;
    addPhotoThemeButton();
    // The order of this list is the order on screen from top to bottom. Missing and hidden buttons
    // take no row.
    std::vector<TouchSprite*> column;
    for (TouchSprite* b :
         {m_soundBtn, m_audioBtn, m_reviewBtn, m_optionSocialBtn, m_helpBtn, m_gdprBtn, m_optionCloseBtn})
        if (b && b->isVisible()) column.push_back(b);
    const float boxHeight = m_themeBox ? m_themeBox->getContentSize().height : 0;
    // The reduced-motion and shape-badge switches share one more row under the column.
    const bool switches = m_motionBtn || m_patternBtn;
    const float rows = static_cast<float>(column.size()) + (switches ? 1.0f : 0.0f);
    // The last row has no gap below it, so one gap of 10 is taken off. With a box 200 high and
    // five rows: 88 + 52 + 200 + 36 + 570 - 10 = 936.
    const float height = 2 * kPanelPad + kCaptionHeight + boxHeight + kThemeToButtons + kButtonPitch * rows -
                         (kButtonPitch - 104);
    m_optionPanel->setContentSize(Size(kPanelWidth, height));
    const float cx = kPanelWidth / 2;
    // From here on y is the top edge of the next piece. With the height of 936 it starts at 892,
    // the caption takes it to 840, and the box with its gap to 604.
    float y = height - kPanelPad;
    if (m_themeCaption) m_themeCaption->setPosition(cx, y - kCaptionHeight / 2);
    y -= kCaptionHeight;
    const float boxY = y - boxHeight / 2;
    if (m_themeBox) m_themeBox->setPosition(cx, boxY);
    const bool five = m_themeBtns[4] != nullptr;
    // Slot 4 is filled exactly when five is true, so the four-entry table is not read past its
    // end.
    for (int i = 0; i < 5; ++i)
        if (m_themeBtns[i])
            m_themeBtns[i]->setPosition(cx + (five ? kFiveThemeOffsets[i] : kThemeOffsets[i]), boxY - 25);
    y -= boxHeight + kThemeToButtons;
    // Each centre lies half a plate below y. Starting from 604, five buttons get centres 552, 438,
    // 324, 210 and 96, and the last one's lower edge is at 44, which is the bottom pad.
    for (TouchSprite* b : column) {
        b->setPosition(cx, y - 52);
        y -= kButtonPitch;
    }
    // Both switches share the row after the column. Just their height is set here; each keeps the
    // x it already had.
    for (TouchSprite* b : {m_motionBtn, m_patternBtn})
        if (b) b->setPosition(b->getPosition().x, y - 52);
    // Comes after the buttons are placed, because the glow copies the position of the chosen one.
    moveThemeSelect(AppManager::getCardIndex());
}

// Shows which theme is chosen through scale, tint and the glow. It changes the look alone; storing
// the choice is up to the caller.
void TitleScene::moveThemeSelect(int theme) {
    // A stored index with no button, such as 4 when there are no photos, is shown as theme 0 while
    // the stored value stays as it is.
    if (theme < 0 || theme >= static_cast<int>(m_themeBtns.size()) || !m_themeBtns[theme]) theme = 0;
    const float fit = m_themeBtns[4] ? kFiveThemeScale : 1.0f;
    // The chosen theme stands forward in full colour; the others step back.
    for (int i = 0; i < 5; ++i) {
        if (!m_themeBtns[i]) continue;
        m_themeBtns[i]->setScale(fit * (i == theme ? kThemeChosenScale : kThemeOtherScale));
        if (Node* look = m_themeBtns[i]->getNormalImage())
            look->setColor(i == theme ? Color3B(255, 255, 255) : kThemeOtherTint);
    }
    if (m_themeSelect && m_themeBtns[theme]) {
        m_themeSelect->setPosition(m_themeBtns[theme]->getPosition());
        // The glow takes the same scale as the chosen button, so it fits around it with four
        // themes or five.
        m_themeSelect->setScale(fit * kThemeChosenScale);
    }
}

// Closes the panel for the close button, the back key and the privacy button. The ad calls run
// even if the panel was already closed, but panelClosed is called just when it was open, so a
// repeated call doesn't report a second closing.
void TitleScene::hideOption() {
    HostOps::hideMidAd();
    HostOps::showAd(0);
    const bool wasOpen = m_optionOpen;
    m_optionOpen = false;
    if (m_slideDim) m_slideDim->setVisible(false);
    if (m_optionPanel) m_optionPanel->setVisible(false);
    if (wasOpen) panelClosed();
}

// Shows the pressed tile while the finger is down and on the button. The handlers call this before
// gate, so the icon goes back to rest even when gate turns the touch down.
void TitleScene::pressLook(TiledSprite* icon, tagCLICK_EVENT_ID phase, bool inside) {
    if (icon) icon->setTileIndex(phase != CLICK_EVENT_ENDED && inside ? 1 : 0);
}

// The handlers here share one pattern: a false from gate is returned to the sprite, and the work
// is done just when act comes back true. This one switches sound and music together.
bool TitleScene::onClick_Sound(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    pressLook(m_soundOnIcon, phase, inside);
    pressLook(m_soundOffIcon, phase, inside);
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    // The sound setting decides for both: with sound on and music off, a tap turns both off.
    const bool wasOn = AppManager::getSoundOn();
    AppManager::setSoundOn(!wasOn);
    AppManager::setMusicOn(!wasOn);
    if (m_soundOnIcon) m_soundOnIcon->setVisible(!wasOn);
    if (m_soundOffIcon) m_soundOffIcon->setVisible(wasOn);
    AppManager* core = AppManager::sharedAppManager();
    if (!core) return true;
    // The settings are already stored here, so the click and the track start under the new ones.
    // Turning off stops the track and plays no click.
    if (wasOn) {
        core->stopBackgroundTrack();
    } else {
        core->playSoundEffect("BTN_CLICK");
        core->playBackgroundTrack(AppManager::kBackgroundTrack);
    }
    return true;
}

bool TitleScene::onClick_GameReview(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    pressLook(m_reviewIcon, phase, inside);
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("OPTION_REVIEW");
    HostOps::goMarketApp(4, HostOps::kGamePackage);
    return true;
}

bool TitleScene::onClick_OptionGoFaceUrl(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    pressLook(m_facebookIcon, phase, inside);
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("OPTIONFACEBOOK");
    openSocialPage();
    return true;
}

// Compares the first two letters in any case, so "de-AT" and "DE" both give the German article. An
// unlisted or empty language gets the English one.
std::string TitleScene::helpArticlePath(const std::string& language) {
    const std::string two = language.substr(0, 2);
    // This path is already percent-encoded and can be joined to the site as it stands.
    if (kvutils::iequals(two, "ja"))
        return "/wiki/%E7%A5%9E%E7%B5%8C%E8%A1%B0%E5%BC%B1_(%E3%83%88%E3%83%A9%E3%83%B3%E3%83%97)";
    if (kvutils::iequals(two, "de")) return "/wiki/Memory_(Spiel)";
    if (kvutils::iequals(two, "es")) return "/wiki/Memorama";
    if (kvutils::iequals(two, "fr")) return "/wiki/Memory_(jeu)";
    if (kvutils::iequals(two, "it")) return "/wiki/Memory";
    return "/wiki/Concentration_(game)";
}

bool TitleScene::onClick_Help(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    pressLook(m_helpIcon, phase, inside);
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("OPTION_HELP");
    const std::string language = VarList::getInstance()->getSVR_VAR_Language();
    std::string lang = language.substr(0, 2);
    // helpArticlePath ignores case, but this text goes into the address, so "DE" has to become
    // "de".
    for (char& c : lang)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The article is in the device language where one is written, else in English.
    const std::string path = helpArticlePath(language);
    // The English path doubles as the sign that the language has no article of its own: "pt" gets
    // this path, and the site must then be the English one too. The text has to match the fallback
    // in helpArticlePath.
    if (path == "/wiki/Concentration_(game)") lang = "en";
    // The stored site holds a {lang} placeholder, filled in below before the path is appended.
    // Without a stored site no page is opened.
    std::string site = SettingsStore::getInstance()->getText(kHelpSiteKey, "");
    if (site.empty()) return true;
    kvutils::ReplaceString(site, "{lang}", lang);
    HostOps::openUrl(site + path);
    return true;
}

bool TitleScene::onClick_OptionExit(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    pressLook(m_closeIcon, phase, inside);
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    hideOption();
    return true;
}

// Needs no pressLook, since the theme buttons are created with a second picture of their own. A
// tag without a button counts as handled and changes nothing.
bool TitleScene::onClick_OptionCard(Ref*, Touch*, tagCLICK_EVENT_ID phase, int tag, bool inside) {
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    if (tag < 0 || tag >= static_cast<int>(m_themeBtns.size()) || !m_themeBtns[tag]) return true;
    // Stored as well as shown, because the next layout reads the index back to place the glow.
    AppManager::setCardIndex(tag);
    moveThemeSelect(tag);
    clickSound();
    return true;
}

bool TitleScene::onClick_Privacy(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    pressLook(m_gdprIcon, phase, inside);
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    // Closed first, so the ad changes and panelClosed are done before the host's privacy options
    // are asked for.
    hideOption();
    HostOps::showPrivacyOptions();
    return true;
}
