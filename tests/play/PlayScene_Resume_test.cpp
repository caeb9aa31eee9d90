// Continuing an interrupted local game: what is kept after each resolved turn, what a continued
// game looks like, when the record goes, and records that must not be trusted.
#include "PlayFixture.h"

#include "app/ResumeGame.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "util/kvutils.h"

#include <fstream>
#include <sys/stat.h>

namespace {

class PlayResumeTest : public testsupport::PlayFixture {
protected:
    StageSolver* solver() const { return scene()->m_solver; }
    bool fileExists(const std::string& name) const {
        struct stat st {};
        return ::stat(writable(name).c_str(), &st) == 0;
    }
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
    // statement, so load() finds the file complete.
    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(writable(name), std::ios::binary) << bytes;
    }
    // A second play screen of the mode, continuing what is on disk, as after a restart.
    PlayScene* reopenContinuing(int mode) {
        ResumeGame record;
        // Null when the record is refused, so a caller's ASSERT_NE covers loading too.
        // continueGame() comes before open() because the new screen has to find the record.
        if (!ResumeGame::load(mode, record)) return nullptr;
        PlayScene::continueGame(record);
        return open(mode, record.stage);
    }
};

} // namespace

TEST_F(PlayResumeTest, EachResolvedTurnIsKeptAndAContinuedGameHasItsBoardCountersAndTurn) {
    for (int mode : {PlayScene::MODE_STAGE, PlayScene::MODE_ARCADE, PlayScene::MODE_TWO_PLAYERS}) {
        SCOPED_TRACE(mode);
        ASSERT_NE(open(mode, 3), nullptr);
        ASSERT_TRUE(waitForPlay());
        EXPECT_FALSE(fileExists(ResumeGame::fileName(mode))) << "nothing before the first turn";
        // One pair and one mismatch make two resolved turns, but only the pair takes cards: two
        // flags in taken.
        ASSERT_TRUE(playPair());
        ASSERT_TRUE(playMismatch());
        advance(2.0f); // past the two-player turn banner
        ResumeGame kept;
        ASSERT_TRUE(ResumeGame::load(mode, kept));
        EXPECT_EQ(kept.turns, 2);
        EXPECT_EQ(kept.moves, solver()->m_moves);
        // kinds keeps the slots of taken cards too, since taken marks positions in it; cards()
        // holds only the live ones.
        EXPECT_EQ(kept.kinds, solver()->boardKinds());
        EXPECT_EQ(std::count(kept.taken.begin(), kept.taken.end(), true), 2);
        const size_t liveBefore = solver()->cards().size();
        const int turnBefore = scene()->m_gameData->m_turn;
        const int64_t scoreBefore[2] = {solver()->m_pairScore[0], solver()->m_pairScore[1]};
        const int64_t arcadeBefore = solver()->m_arcadeScore;

        // The process ends without leaving the screen; the next start continues the game.
        ASSERT_NE(reopenContinuing(mode), nullptr);
        ASSERT_TRUE(waitForPlay());
        EXPECT_EQ(solver()->cards().size(), liveBefore);
        EXPECT_EQ(solver()->boardKinds(), kept.kinds);
        EXPECT_EQ(solver()->m_moves, kept.moves);
        EXPECT_EQ(solver()->m_pairScore[0], scoreBefore[0]);
        EXPECT_EQ(solver()->m_pairScore[1], scoreBefore[1]);
        EXPECT_EQ(solver()->m_arcadeScore, arcadeBefore);
        EXPECT_EQ(scene()->m_gameData->m_turn, turnBefore);
        EXPECT_EQ(solver()->m_turnHolder, turnBefore);
        for (const auto& card : solver()->cards())
            EXPECT_FALSE(kept.taken[static_cast<size_t>(card->m_index)]) << "a taken card is back";

        // Finished by its rules: nothing is offered afterwards.
        clearBoard();
        // Clearing an arcade board leads to the next level, not to the result, so the game still
        // has to run out afterwards.
        if (mode == PlayScene::MODE_ARCADE) {
            advance(1.0f); // the level-clear banner
            ResumeGame level;
            ASSERT_TRUE(ResumeGame::load(mode, level));
            EXPECT_EQ(level.arcadeLevel, 1) << "a new level is kept as it starts";
            ASSERT_TRUE(untilState(PlayScene::STATE_DONE, 90.0f));
        } else {
            ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
        }
        EXPECT_FALSE(fileExists(ResumeGame::fileName(mode)));
    }
}

TEST_F(PlayResumeTest, HintUseAndClocksComeBack) {
    ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
    ASSERT_TRUE(waitForPlay());
    tapNode(reinterpret_cast<engine::Node*>(scene()->m_hintBtn));
    advance(4.0f);
    // A resolved turn writes the record, so the mismatch has to follow the hint to bring its use
    // to disk.
    ASSERT_TRUE(playMismatch());
    advance(0.5f);
    ResumeGame kept;
    ASSERT_TRUE(ResumeGame::load(PlayScene::MODE_ARCADE, kept));
    EXPECT_TRUE(kept.hintUsed);
    EXPECT_GT(kept.elapsed[0], 0.0f);
    ASSERT_NE(reopenContinuing(PlayScene::MODE_ARCADE), nullptr);
    ASSERT_TRUE(untilState(PlayScene::STATE_PLAY));
    advance(0.1f);
    EXPECT_FALSE(solver()->m_hintReady) << "continuing must not give the hint back";
    // The clock goes on from the kept time: with 5.0 s kept, it must read at least 5.0 and less
    // than 5.5 shortly after play resumes.
    EXPECT_GE(scene()->m_gameData->player(0)->m_elapsed, kept.elapsed[0]);
    EXPECT_LT(scene()->m_gameData->player(0)->m_elapsed, kept.elapsed[0] + 0.5f);
}

TEST_F(PlayResumeTest, AGameThePlayerLeavesOrRestartsIsNotOffered) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    ASSERT_TRUE(playMismatch());
    advance(0.5f);
    // Shows that there is a file to remove; otherwise the next check could pass because nothing
    // had been written.
    ASSERT_TRUE(fileExists(ResumeGame::fileName(0)));
    scene()->OnClick_Menu_End();
    EXPECT_FALSE(fileExists(ResumeGame::fileName(0)));

    ASSERT_NE(open(PlayScene::MODE_TWO_PLAYERS), nullptr);
    ASSERT_TRUE(waitForPlay());
    ASSERT_TRUE(playMismatch());
    advance(0.5f);
    ASSERT_TRUE(fileExists(ResumeGame::fileName(2)));
    scene()->resetGame(); // the pause menu's retry
    EXPECT_FALSE(fileExists(ResumeGame::fileName(2)));
}

TEST_F(PlayResumeTest, GoingToTheBackgroundKeepsTheLastResolvedTurnNotAHalfTurn) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    ASSERT_TRUE(playMismatch());
    advance(0.8f);
    ::unlink(writable(ResumeGame::fileName(0)).c_str());
    tapCard(solver()->cards().front().get()); // one card up: not a resolved turn
    // The file was deleted above, so what load() finds next was written by onPause().
    scene()->onPause();
    ResumeGame kept;
    ASSERT_TRUE(ResumeGame::load(0, kept));
    EXPECT_EQ(kept.turns, 1);
    EXPECT_EQ(kept.moves, 2);
}

// Records that could not come from the game are set aside, never offered and never crash.
TEST_F(PlayResumeTest, HostileRecordsAreSetAside) {
    start();
    ResumeGame good;
    good.mode = 0;
    // Three pairs in six slots. Slots 0 and 2, both of kind 1, are taken, which fits one turn and
    // two moves, so the record is valid before editing.
    good.kinds = {1, 2, 1, 2, 3, 3};
    good.taken = {true, false, true, false, false, false};
    good.turns = 1;
    good.moves = 2;
    const std::string sane = good.toJson();
    // Swaps the first match in a copy of the valid text. The patterns must follow toJson() to the
    // character: flags as 1 and 0, clocks as 0.0.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string text = sane;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string("missing ") + from : text.replace(at, from.size(), to);
    };
    // Edits aim at one rule each: 99 still comes as a pair, so only its range is wrong, and one
    // move is too few for two taken cards. The overlong text is valid JSON plus spaces, so only
    // its size counts against it.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"mode\":"},
        {"binary", std::string("\0\xff\x01", 3)},
        {"deep nesting", std::string(100000, '[')},
        {"odd kind count", edit("[1,2,1,2,3,3]", "[1,2,1,2,3,4]")},
        {"one card of a pair taken", edit("[1,0,1,0,0,0]", "[1,0,0,0,0,0]")},
        {"kind out of range", edit("[1,2,1,2,3,3]", "[1,2,1,2,99,99]")},
        {"all taken", edit("[1,0,1,0,0,0]", "[1,1,1,1,1,1]")},
        {"lists of two lengths", edit("[1,0,1,0,0,0]", "[1,0,1,0]")},
        {"mode of another file", edit("\"mode\":0", "\"mode\":1")},
        {"online mode", edit("\"mode\":0", "\"mode\":3")},
        {"negative moves", edit("\"moves\":2", "\"moves\":-2")},
        {"fewer moves than taken cards", edit("\"moves\":2", "\"moves\":1")},
        {"clock not a number", edit("\"elapsed\":[0.0,0.0]", "\"elapsed\":[\"x\",0.0]")},
        {"stage past the campaign", edit("\"stage\":0", "\"stage\":500")},
        {"too long", sane + std::string(ResumeGame::kMaxFileBytes, ' ')},
    };
    ASSERT_TRUE(ResumeGame().fromJson(sane));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ::unlink(writable("kvgames.resume0.bad").c_str());
        writeFile(ResumeGame::fileName(0), bytes);
        ResumeGame out;
        EXPECT_FALSE(ResumeGame::load(0, out));
        EXPECT_FALSE(fileExists(ResumeGame::fileName(0)));
        EXPECT_TRUE(fileExists("kvgames.resume0.bad"));
    }
    // A sane record that names a board its stage does not have (stage 1 has 6 cards, this 26)
    // is dealt afresh.
    ResumeGame wrongSize = good;
    wrongSize.kinds.clear();
    // Kinds 1 to 13, twice each, give 26 cards in proper pairs, so load() accepts the record and
    // only the board size is wrong.
    for (int kind = 1; kind <= 13; ++kind)
        wrongSize.kinds.insert(wrongSize.kinds.end(), {kind, kind});
    // Must be as long as kinds, or load() would refuse the record before the screen sees it.
    wrongSize.taken.assign(wrongSize.kinds.size(), false);
    writeFile(ResumeGame::fileName(0), wrongSize.toJson());
    ASSERT_NE(reopenContinuing(0), nullptr);
    ASSERT_TRUE(waitForPlay());
    // The record says 2 moves, copied from good; 0 shows that it was not applied.
    EXPECT_EQ(solver()->m_moves, 0);
    EXPECT_EQ(static_cast<int>(solver()->cards().size()), solver()->stageData().cardCount);
}
