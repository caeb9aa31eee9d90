/*
 * Makes sprites, labels and frame animations, sets them up and attaches them to a parent in a
 * single call. The node builders stop with null before touching a node the engine failed to make,
 * and a null parent just leaves the node unattached. The one-shot effect combines the plain sprite
 * builder with the frame builder.
 */
#include "play/PlayNodes.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "ui/TiledSprite.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace playnodes {

using namespace engine;

Sprite* sprite(const char* file, Node* parent, float x, float y, int z) {
    Sprite* s = Sprite::create(file);
    if (!s) return nullptr;
    s->setPosition(x, y);
    if (parent) parent->addChild(s, z);
    return s;
}

TiledSprite* tiled(std::initializer_list<const char*> files, Node* parent, float x, float y, int z) {
    TiledSprite* s = TiledSprite::create(files);
    if (!s) return nullptr;
    s->setPosition(x, y);
    if (parent) parent->addChild(s, z);
    return s;
}

Label* bmLabel(const char* font, const char* text, Node* parent, float x, float y, const Vec2& anchor) {
    Label* l = Label::createWithBMFont(font, text, TextHAlignment::LEFT, 0);
    if (!l) return nullptr;
    l->setAnchorPoint(anchor);
    l->setPosition(x, y);
    if (parent) parent->addChild(l);
    return l;
}

Sprite* dim(Node* parent, unsigned char opacity) {
    Sprite* s = Sprite::create();
    if (!s) return nullptr;
    s->setTextureRect(Rect(0, 0, Director::kDesignWidth, Director::kDesignHeight));
    s->setColor(Color3B(0, 0, 0));
    s->setOpacity(opacity);
    const Size visible = Director::getInstance()->getVisibleSize();
    s->setPosition(visible.width / 2, visible.height / 2);
    if (parent) parent->addChild(s);
    return s;
}

void pingPong(Node* node, FiniteTimeAction* a, float wait, FiniteTimeAction* b) {
    if (!node) return;
    // The wait lies between a and b only; b runs straight into the next a.
    node->runAction(RepeatForever::create(Sequence::create({a, DelayTime::create(wait), b})));
}

Animate* frames(const std::string& prefix, int count, float delay, unsigned loops) {
    std::vector<Ref*> list;
    // A frame that cannot be made is left out, so with count 4 and one missing picture the
    // animation has 3 frames and each loop is one delay shorter.
    for (int i = 0; i < count; ++i)
        if (SpriteFrame* f = SpriteFrame::create(prefix + std::to_string(i) + ".webp")) list.push_back(f);
    return Animate::create(Animation::create(list, delay, loops));
}

Sprite* playOnce(const std::string& prefix, int count, float delay, unsigned loops, Node* parent,
                 const Vec2& at) {
    Sprite* s = sprite((prefix + "0.webp").c_str(), parent, at.x, at.y);
    if (!s) return nullptr;
    // 5 frames of 0.1 s played twice keep the sprite for 1 s before it is removed.
    s->runAction(Sequence::create({frames(prefix, count, delay, loops), RemoveSelf::create()}));
    return s;
}

std::string format(const char* fmt, ...) {
    // vsnprintf cuts longer text to 127 characters plus the terminator.
    char buf[128];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

} // namespace playnodes
