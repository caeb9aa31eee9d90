#pragma once
// Small builders the play screen's files share: a picture, a label or an effect placed on its
// parent in one call. Each returns the new node (null only when the engine cannot make it).
#include "engine/base/Geometry.h"

#include <initializer_list>
#include <string>

namespace engine {
class ActionInterval;
class Animate;
class FiniteTimeAction;
class Label;
class Node;
class Sprite;
} // namespace engine
class TiledSprite;

namespace playnodes {

engine::Sprite* sprite(const char* file, engine::Node* parent, float x, float y, int z = 0);
TiledSprite* tiled(std::initializer_list<const char*> files, engine::Node* parent, float x, float y,
                   int z = 0);
// A bitmap-font label, left aligned with no width limit.
engine::Label* bmLabel(const char* font, const char* text, engine::Node* parent, float x, float y,
                       const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f));
// An untextured black rectangle over the whole design area, at the centre of the visible area.
engine::Sprite* dim(engine::Node* parent, unsigned char opacity);
// Runs a -> wait -> b forever on the node.
void pingPong(engine::Node* node, engine::FiniteTimeAction* a, float wait, engine::FiniteTimeAction* b);
// The frames "<prefix>0.webp" ... "<prefix>(count-1).webp", each shown `delay` seconds, `loops` times.
engine::Animate* frames(const std::string& prefix, int count, float delay, unsigned loops);
// A sprite of the first frame that plays the frames on the parent and removes itself.
engine::Sprite* playOnce(const std::string& prefix, int count, float delay, unsigned loops,
                         engine::Node* parent, const engine::Vec2& at);
// printf into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace playnodes
