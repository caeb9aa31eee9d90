#pragma once
// A started core with the play screen open on a mode and stage, played through real touches.
//
//   class MyTest : public testsupport::PlayFixture {};
//   TEST_F(MyTest, Clear) {
//       open(PlayScene::MODE_STAGE, 0);
//       waitForPlay();
//       clearBoard();
//       untilState(PlayScene::STATE_DONE);
//   }
#include "engine/base/RefPtr.h"
#include "play/PlayScene.h"
#include "support/AppFixture.h"

#include <map>
#include <string>
#include <vector>

class Card_Info;

namespace testsupport {

class PlayFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the play screen (the core is started first). Stages below `stage` need not be open.
    PlayScene* open(int mode, int stage = 0);
    PlayScene* scene() const { return m_scene.get(); }
    int state() const;

    // Steps frames until the state is reached; false when it is not within the time.
    bool untilState(int state, float maxSeconds = 10.0f);
    // Past the start effect and the preview, the first card can be chosen.
    bool waitForPlay();
    // The live cards by kind.
    std::map<int, std::vector<Card_Info*>> cardsByKind() const;
    void tapCard(Card_Info* card);
    // Turns two cards by touch, with the pauses a player would leave.
    void tapPair(Card_Info* a, Card_Info* b);
    // Finds one pair / one mismatch on the board and plays it.
    bool playPair();
    bool playMismatch();
    // Plays every pair, also across an arcade level change when `followLevels`.
    void clearBoard();

    // Whether this device deals the board (online mode); open() hands it to the core.
    bool dealer = true;
    // Scene changes requested through the exits, by target.
    int titleExits = 0;
    int stageSelectExits = 0;
    // Game-service messages the screen sent, by their "cmd".
    std::vector<std::string> gameServiceCommands() const;
    std::vector<std::string> calls(const std::string& name) const;

private:
    // Held, so a screen that has left (a result that goes back to the title) can still be asked.
    engine::RefPtr<PlayScene> m_scene;
};

} // namespace testsupport
