// What the browser tests read of a running game: the screen on show, frames drawn, the time the
// last frame took, and the cards of the play screen with their kinds and places. Linked only into
// the test program (velumi_probe), never into the page players get: it would show the faces.
#include "app/GameApp.h"
#include "engine/app/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Label.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/Utf8.h"
#include "engine/scene/Scene.h"
#include "play/PlayScene.h"
#include "rules/Card_Info.h"
#include "rules/StageSolver.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

void velumiAttach(GameApp* app);

namespace {
GameApp* s_app = nullptr;
std::string s_json;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x20) {
            out += ' ';
            continue;
        }
        out += static_cast<char>(c);
    }
    return out + "\"";
}

// The texts of the labels on show under `node`, as a player reads them.
void collectTexts(engine::Node* node, std::string& out, int depth = 0) {
    if (!node || !node->isVisible() || depth > 24) return;
    if (auto* label = dynamic_cast<engine::Label*>(node))
        if (!label->getString().empty()) out += (out.empty() ? "" : ",") + quoted(label->getString());
    for (engine::Node* child : node->getChildren())
        collectTexts(child, out, depth + 1);
}

PlayScene* findPlayScene(engine::Node* node, int depth = 0) {
    if (!node || depth > 8) return nullptr;
    if (auto* play = dynamic_cast<PlayScene*>(node)) return play;
    for (engine::Node* child : node->getChildren())
        if (PlayScene* found = findPlayScene(child, depth + 1)) return found;
    return nullptr;
}
} // namespace

void velumiAttach(GameApp* app) {
    s_app = app;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* velumi_probe() {
    engine::Director* d = engine::Director::getInstance();
    s_json = "{\"scene\":\"" + (s_app ? s_app->runningSceneName() : std::string()) + "\"";
    s_json += ",\"frames\":" + std::to_string(d->getDrawnFrames());
    std::string texts;
    collectTexts(d->getRunningScene(), texts);
    collectTexts(d->getOverlayNode(), texts);
    s_json += ",\"texts\":[" + texts + "]";
    engine::SettingsStore* settings = engine::SettingsStore::getInstance();
    s_json +=
        std::string(",\"soundOn\":") + (settings && settings->getBool("snd_on", true) ? "true" : "false");
    s_json += ",\"cards\":[";
    PlayScene* play = findPlayScene(d->getRunningScene());
    if (play && play->m_solver) {
        bool first = true;
        for (const auto& card : play->m_solver->cards()) {
            if (!card || card->isBursting() || !card->back()) continue;
            const engine::Size size = card->back()->getContentSize();
            const engine::Vec2 at =
                card->back()->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
            char item[96];
            std::snprintf(item, sizeof item, "%s{\"kind\":%d,\"x\":%.1f,\"y\":%.1f}", first ? "" : ",",
                          card->m_kind, at.x, at.y);
            s_json += item;
            first = false;
        }
    }
    s_json += "]}";
    return s_json.c_str();
}

// Where the browser build may break a line of `utf8`: the positions, in code points, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velumi_breaks(const char* utf8) {
    const std::u32string points = engine::utf8::decode(utf8 ? utf8 : "");
    const std::vector<bool> soft = engine::LineBreaker::breakOpportunities(points);
    s_json = "[";
    for (std::size_t i = 1; i < points.size(); ++i)
        if (soft[i]) s_json += (s_json.size() > 1 ? "," : "") + std::to_string(i);
    s_json += "]";
    return s_json.c_str();
}
