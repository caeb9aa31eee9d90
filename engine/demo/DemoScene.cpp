/*
 * Fills one scene for a 720 by 1280 design area with a background, a row of cards, a text panel
 * and a scrolling list. createDemoScene makes the scene and passes it to one builder per section,
 * and each builder attaches its own nodes. The helpers add and text create a node, place it and
 * attach it to its parent, then return it so that the builder can go on adjusting it. Positions
 * are fixed numbers in the parent's coordinates, with y growing upwards.
 */
#include "DemoScene.h"

#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/ScrollView.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {

// Scales the image evenly so that its longer edge becomes `side`: a 200 by 300 picture with side
// 120 gets scale 0.4 and shows as 80 by 120. A width of zero skips the division and leaves the
// scale alone.
Sprite* add(Node* parent, const std::string& file, float x, float y, float side) {
    Sprite* s = Sprite::create(file);
    Size size = s->getContentSize();
    if (size.width > 0) s->setScale(side / std::max(size.width, size.height));
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

// The anchor sits at the middle of the top edge, so y is where the text starts and the label hangs
// below it. addPanel relies on this when it stacks lines by their height.
Label* text(Node* parent, const std::string& language, const std::string& s, float x, float y, float width) {
    Label* l = Label::createWithSystemFont(s, "", 26, Size(width, 0), TextHAlignment::CENTER);
    l->setLanguage(language);
    l->setTextColor(Color4B(60, 50, 40, 255));
    l->setAnchorPoint(Vec2(0.5f, 1));
    l->setPosition(x, y);
    parent->addChild(l);
    return l;
}

// A row of cards: plain, tinted, faded, turned and squeezed about the vertical axis.
void addCards(Scene* scene, bool animate) {
    add(scene, "game/card_back.webp", 90, 1150, 120);
    add(scene, "card1/card_3.webp", 220, 1150, 120)->setColor(Color3B(255, 200, 200));
    Sprite* faded = add(scene, "card2/card_5.webp", 350, 1150, 120);
    faded->setOpacity(128);
    add(scene, "card3/card_7.webp", 480, 1150, 120)->setRotation(15);
    Sprite* turning = add(scene, "card4/card_9.webp", 620, 1150, 120);
    turning->setRotationY(60);
    if (animate) {
        float* t = new float(0);
        turning->setUserData(t);
        turning->schedule(
            [turning, faded, t](float dt) {
                *t += dt;
                // At 120 degrees a second a full turn takes three seconds; fmod keeps the angle
                // below 360, so 3.5 seconds gives 420 and then 60.
                turning->setRotationY(std::fmod(*t * 120.0f, 360.0f));
                // The sine is shifted to run from 0 to 255, which keeps the cast within eight
                // bits.
                faded->setOpacity(static_cast<std::uint8_t>(127.5f + 127.5f * std::sin(*t * 2)));
            },
            "demo-turn");
    }
    Label* score = Label::createWithBMFont("fonts/num8.fnt", "0037/1500", TextHAlignment::CENTER);
    if (score) {
        score->setPosition(360, 1245);
        scene->addChild(score);
    }
}

// The popup panel with a line in each script the game shows.
void addPanel(Scene* scene) {
    NineSliceSprite* panel = NineSliceSprite::create("common/popup_0.webp", Rect(31, 31, 34, 34));
    panel->setContentSize(Size(660, 560));
    panel->setPosition(360, 730);
    scene->addChild(panel);
    const char* lines[][2] = {
        {"ko", "카드 두 장을 뒤집으세요"},
        {"ja", "カードを二枚めくってください"},
        {"zh-Hans", "翻开两张牌，相同的图案会消失"},
        {"zh-Hant", "翻開兩張牌，相同的圖案會消失"},
        {"th", "เปิดไพ่สองใบ ถ้าภาพเหมือนกันจะหายไป"},
        {"hi", "दो पत्ते पलटें, एक जैसे चित्र गायब हो जाएंगे"},
        {"ru", "Переверните две карты"},
        {"en", "Players: 민수 · ผู้เล่น · खिलाड़ी · Игрок"},
    };
    float y = 530;
    // Each label's measured height plus a gap of 8 moves the next one down: a label 40 high takes
    // y from 530 to 482. Scripts with taller or wrapped lines therefore do not overlap.
    for (auto& l : lines)
        y -= text(panel, l[0], l[1], 330, y, 600)->getContentSize().height + 8;
    text(panel, "en", "A longer message wraps onto further lines inside the panel, as the popups do.", 330,
         y - 6, 420);
}

// A list of flags that scrolls with the finger.
void addList(Scene* scene) {
    ColorLayer* frame = ColorLayer::create(Color4B(40, 60, 70, 200), 660, 340);
    frame->setPosition(30, 20);
    scene->addChild(frame);
    ScrollView* list = ScrollView::create(Size(640, 320));
    list->setPosition(40, 30);
    list->setBounceEnabled(true);
    list->setScrollBarWidth(8);
    list->setScrollBarPositionFromCorner(Vec2(2, 2));
    list->setScrollBarColor(Color3B(200, 200, 200));
    const char* codes[] = {"kr", "jp", "cn", "tw", "th", "in", "ru", "de", "fr", "es", "it", "br",
                           "tr", "vn", "id", "us", "gb", "ca", "mx", "ar", "au", "nz", "za", "eg"};
    const int n = static_cast<int>(sizeof codes / sizeof codes[0]);
    const float row = 80;
    // Two flags share a row and n + 1 rounds up, so 24 codes need 12 rows and a height of 960,
    // while 23 would still need 12.
    list->setInnerContainerSize(Size(640, row * static_cast<float>((n + 1) / 2)));
    for (int i = 0; i < n; ++i) {
        float x = i % 2 == 0 ? 80.0f : 400.0f;
        // Rows count up from the bottom edge, and half a row centres the flag: i = 5 falls in row
        // 2, right column, at y = 200.
        float y = row * static_cast<float>(i / 2) + row / 2;
        add(list, std::string("country/") + codes[i] + ".webp", x, y, 60);
        Label* name = Label::createWithSystemFont(std::string("flag ") + codes[i], "", 28);
        name->setTextColor(Color4B(240, 240, 240, 255));
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(x + 50, y);
        list->addChild(name);
    }
    list->jumpToBottom();
    scene->addChild(list);
}

} // namespace

Scene* createDemoScene(bool animate) {
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::create("game/bg.webp");
    bg->setPosition(360, 640);
    scene->addChild(bg);
    addCards(scene, animate);
    addPanel(scene);
    addList(scene);
    return scene;
}
