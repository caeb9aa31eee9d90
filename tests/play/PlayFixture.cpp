/*
 * Runs the play screen headlessly for tests: it starts the core, puts a scene on it, then steps
 * frames and taps card nodes. Mode and stage travel through PlayScene's static members, and later
 * helpers read the board back from the held scene's solver. open() has to come before the helpers
 * that need a board; without a scene, state() gives -1 and the card map is empty.
 */
#include "PlayFixture.h"

#include "app/AppManager.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "play/PlayExits.h"
#include "rules/CardSprite.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/TouchSprite.h"
#include "util/JsonText.h"

#include <json/value.h>

namespace testsupport {

// The counters are zeroed here because a test may call TearDown and SetUp again on the same
// fixture object.
void PlayFixture::SetUp() {
    AppFixture::SetUp();
    titleExits = 0;
    stageSelectExits = 0;
    engine::FileUtils::getInstance()->setGameSearchPaths();
    PlayExits::setFactory(PlayExits::Target::Title, [this] {
        ++titleExits;
        return engine::Scene::create();
    });
    PlayExits::setFactory(PlayExits::Target::StageSelect, [this] {
        ++stageSelectExits;
        return engine::Scene::create();
    });
}

// The exit factories capture this fixture and the scene belongs to the running core, so both go
// before the base class tears down.
void PlayFixture::TearDown() {
    PlayExits::clear();
    m_scene = nullptr;
    AppFixture::TearDown();
}

PlayScene* PlayFixture::open(int mode, int stage) {
    AppManager* app = start();
    app->m_isDealer = dealer;
    PlayScene::m_gamemode = mode;
    PlayScene::m_levelIdx = 0;
    PlayScene::m_stageIdx = stage;
    engine::Scene* s = PlayScene::scene();
    runScene(s);
    m_scene = s->getChildren().empty() ? nullptr : dynamic_cast<PlayScene*>(s->getChildren().front());
    return m_scene.get();
}

int PlayFixture::state() const {
    return m_scene ? m_scene->getState() : -1;
}

// Time is counted in frames of kFrame, not by a wall clock. The last check covers the state
// reached by the final step.
bool PlayFixture::untilState(int wanted, float maxSeconds) {
    for (float t = 0; t < maxSeconds; t += kFrame) {
        if (state() == wanted) return true;
        step();
    }
    return state() == wanted;
}

bool PlayFixture::waitForPlay() {
    if (!untilState(PlayScene::STATE_PLAY)) return false;
    // The preview's cards turn back and become touchable again.
    advance(0.3f);
    return true;
}

std::map<int, std::vector<Card_Info*>> PlayFixture::cardsByKind() const {
    std::map<int, std::vector<Card_Info*>> byKind;
    if (!m_scene || !m_scene->m_solver) return byKind;
    for (const auto& card : m_scene->m_solver->cards())
        byKind[card->m_kind].push_back(card.get());
    return byKind;
}

void PlayFixture::tapCard(Card_Info* card) {
    tapNode(card->back());
}

void PlayFixture::tapPair(Card_Info* a, Card_Info* b) {
    // A board that ends between the two taps lets its cards go; the test still holds them.
    engine::RefPtr<Card_Info> keepA(a), keepB(b);
    tapCard(a);
    advance(0.2f);
    tapCard(b);
    advance(0.2f);
}

// Takes the lowest kind that still has two cards. It returns straight after the taps, as the
// collected pointers are not held and may be stale by then.
bool PlayFixture::playPair() {
    for (auto& [kind, cards] : cardsByKind()) {
        if (cards.size() < 2) continue;
        tapPair(cards[0], cards[1]);
        return true;
    }
    return false;
}

// A kind enters the map only with a card, so front() is valid for both.
bool PlayFixture::playMismatch() {
    auto byKind = cardsByKind();
    if (byKind.size() < 2) return false;
    auto it = byKind.begin();
    Card_Info* a = it->second.front();
    Card_Info* b = (++it)->second.front();
    tapPair(a, b);
    // Both turn back before the next attempt.
    advance(1.0f);
    return true;
}

void PlayFixture::clearBoard() {
    while (playPair()) {
    }
    advance(0.6f);
}

// Calls without arguments or with text that is not a JSON object are skipped; an object without
// "cmd" adds an empty string.
std::vector<std::string> PlayFixture::gameServiceCommands() const {
    std::vector<std::string> cmds;
    for (const auto& call : host->callsOf("kvPlayGameMessage")) {
        if (call.args.empty()) continue;
        Json::Value v;
        if (JsonText::parse(std::get<std::string>(call.args[0]), v) && v.isObject())
            cmds.push_back(v.get("cmd", "").asString());
    }
    return cmds;
}

std::vector<std::string> PlayFixture::calls(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& call : host->callsOf(name)) {
        std::string text;
        for (const auto& a : call.args)
            if (std::holds_alternative<std::string>(a)) text += std::get<std::string>(a);
        out.push_back(text);
    }
    return out;
}

} // namespace testsupport
