// Script lines as the e2e runs write them: what parses, what a bad line says, and how the text and
// wait commands look at what is on show.
#include "app/ScriptRunner.h"
#include "support/HeadlessFixture.h"

#include "engine/render/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = ScriptRunner::Command::Kind;

// Runs of blanks in a text shrink to one and the ends are trimmed, inside quotes too. A # starts a
// comment outside quotes but is plain text within them, as in \"You: #1  3\".
TEST(ScriptRunnerParse, TextAndWaitCommandsAndDigitKeys) {
    std::vector<ScriptRunner::Command> out;
    std::string error;
    ASSERT_TRUE(ScriptRunner::parse("key 7\n"
                                    "expect-text   Online  wins \n"
                                    "expect-text \"You: #1  3\"  # the rank\n"
                                    "wait-scene 4.5 PlayScene\n"
                                    "wait-text 2 1. A 1\n",
                                    out, error))
        << error;
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].kind, Kind::Key);
    EXPECT_EQ(out[0].text, "7");
    EXPECT_EQ(out[1].kind, Kind::ExpectText);
    EXPECT_EQ(out[1].text, "Online wins");
    EXPECT_EQ(out[2].text, "You: #1 3");
    // Lines count from 1, so the third line of the script reports 3.
    EXPECT_EQ(out[2].line, 3);
    EXPECT_EQ(out[3].kind, Kind::WaitScene);
    // The time limit goes into args[0], and the rest of the line becomes the text.
    EXPECT_FLOAT_EQ(out[3].args[0], 4.5f);
    EXPECT_EQ(out[3].text, "PlayScene");
    EXPECT_EQ(out[4].kind, Kind::WaitText);
    // Only the first number is the limit; the text may itself begin with a digit.
    EXPECT_EQ(out[4].text, "1. A 1");
}

// Each bad line must be refused with a message that names the line and contains the given
// fragment.
TEST(ScriptRunnerParse, BadLinesNameTheirLine) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"key 10", "key needs"},
        {"key a", "key needs"},
        {"expect-text", "expect-text needs"},
        {"expect-text   # only a comment", "expect-text needs"},
        {"expect-text \"open", "expect-text needs"},
        {"expect-text \"a\" b", "expect-text needs"},
        {"expect-text a \"b\"", "expect-text needs"},
        {"expect-text \"\"", "expect-text needs"},
        {"wait-scene PlayScene", "wait-scene needs"},
        {"wait-scene 3", "wait-scene needs"},
        {"wait-scene -1 PlayScene", "wait-scene needs"},
        {"wait-scene 5000 PlayScene", "wait-scene needs"},
        {"wait-scene 3 PlayScene extra", "unexpected 'extra'"},
        {"wait-text 3", "wait-text needs"},
        {"wait-text soon Hello", "wait-text needs"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptRunner::Command> out;
        std::string error;
        EXPECT_FALSE(ScriptRunner::parse(std::string("wait 1\n") + c.line + "\n", out, error)) << c.line;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    }
}

// Builds a scene with a visible board, a hidden panel with a label on it, and an overlay node
// handed to the director separately. Tests change these nodes or fill in the hooks, then call
// run() with script text.
class ScriptRunnerRun : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        scene = runScene();
        // The line break and the double blank are deliberate: scripts write the same text with
        // single blanks and must still find it.
        board = addLabel(scene, "Online wins\n1. A  1\n\nStage stars\n...");
        hidden = engine::Node::create();
        // Only the panel is hidden. The label added to it stays visible by itself, so a search
        // that checked the label alone would wrongly find it.
        hidden->setVisible(false);
        scene->addChild(hidden);
        addLabel(hidden, "behind a hidden panel");
        overlay = engine::Node::create();
        director()->setOverlayNode(overlay);
        addLabel(overlay, "You: #1  1");
    }
    static engine::Label* addLabel(engine::Node* parent, const std::string& text) {
        auto* label = engine::Label::create();
        label->setString(text);
        parent->addChild(label);
        return label;
    }
    // Parses and runs; the error is empty when the run passed.
    std::string run(const std::string& script) {
        // A parse failure gets the prefix \"parse: \", so a test expecting a run error cannot be
        // satisfied by a script that never ran.
        std::vector<ScriptRunner::Command> commands;
        std::string error;
        if (!ScriptRunner::parse(script, commands, error)) return "parse: " + error;
        if (!ScriptRunner::run(commands, hooks, error)) return error;
        return {};
    }

    engine::Scene* scene = nullptr;
    engine::Label* board = nullptr;
    engine::Node* hidden = nullptr;
    engine::Node* overlay = nullptr;
    // Set by the tests that need them before run() is called; the same hooks serve every run in a
    // test.
    ScriptRunner::Hooks hooks;
};

TEST_F(ScriptRunnerRun, ExpectTextLooksAtVisibleLabelsOfTheSceneAndTheOverlay) {
    // The first text spans two lines of one label, and the second is found on the overlay.
    EXPECT_EQ(run("expect-text Online wins 1. A 1\nexpect-text \"You: #1 1\"\n"), "");
    EXPECT_EQ(run("wait 0.1\nexpect-text behind a hidden panel\n"),
              "script line 2: no text on show contains \"behind a hidden panel\"");
    hidden->setVisible(true);
    EXPECT_EQ(run("expect-text behind a hidden panel\n"), "");
    // Hiding the overlay node takes its label out of the search as well.
    overlay->setVisible(false);
    EXPECT_NE(run("expect-text You:\n"), "");
    // A part of a word is enough; the whole text must be there, not just its words.
    EXPECT_EQ(run("expect-text nline w\n"), "");
    EXPECT_NE(run("expect-text 1. A 2\n"), "");
}

TEST_F(ScriptRunnerRun, WaitsEndWhenTheConditionHoldsAndFailAtTheirLimit) {
    // The count carries on over all runs in this test, so the expected values are totals: 30, 45,
    // 60 and 90.
    int frame = 0;
    std::string sceneName = "TitleScene";
    hooks.sceneName = [&] { return sceneName; };
    // Called once per frame. The changes at frames 30 and 60 happen while a wait is running, which
    // is how the waits see a condition become true.
    hooks.frameDone = [&] {
        ++frame;
        if (frame == 30) board->setString("Online wins\n1. A  2");
        if (frame == 60) sceneName = "PlayScene";
    };
    // The text shows at frame 30: the wait ends there, well before its limit.
    EXPECT_EQ(run("wait-text 5 1. A 2\n"), "");
    EXPECT_EQ(frame, 30);
    // A limit of 0.25 s lasts 15 frames at 60 per second, so the wait gives up at 30 + 15 = 45,
    // before the scene changes at 60.
    EXPECT_EQ(run("wait-scene 0.25 PlayScene\n"),
              "script line 1: scene PlayScene did not show within 0.25 s, shown: TitleScene");
    EXPECT_EQ(frame, 45);
    EXPECT_EQ(run("wait-scene 5 PlayScene\nexpect-scene PlayScene\n"), "");
    EXPECT_EQ(frame, 60);
    // 0.5 s is 30 frames, from 60 to 90.
    EXPECT_EQ(run("wait-text 0.5 never shown\n"),
              "script line 1: no text containing \"never shown\" showed within 0.5 s");
    EXPECT_EQ(frame, 90);
    // A condition that already holds costs no frame.
    EXPECT_EQ(run("wait-scene 1 PlayScene\nwait-text 1 \"You: #1\"\n"), "");
    EXPECT_EQ(frame, 90);
}

// Ending the game must fail the wait at once: it stops at frame 10 and does not run on to the 300
// frames that 5 s would take.
TEST_F(ScriptRunnerRun, AWaitFailsWhenTheGameEndsBeforeTheCondition) {
    hooks.sceneName = [] { return std::string("TitleScene"); };
    int frame = 0;
    hooks.frameDone = [&] {
        if (++frame == 10) director()->end();
    };
    // Only the start of the message is compared, so the test does not depend on the wording after
    // it.
    EXPECT_EQ(run("wait-scene 5 PlayScene\n").rfind("script line 1: scene PlayScene did not show", 0), 0u);
    EXPECT_EQ(frame, 10);
}

} // namespace
