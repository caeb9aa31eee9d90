/*
 * Turns a text script into a list of commands and plays that list against the Director in frames
 * of fixed length. Parsing looks up the first word of a line in the command table, and the
 * argument shape in that row picks the readers that fill the command's number slots and text.
 * Playing trusts those slots without checking them again, so its input should come from a
 * successful parse. Script text and label text go through the same blank folding, which lets a
 * plain substring search compare them. Once the Director has ended, no more commands are played.
 */
#include "app/ScriptRunner.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/render/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The whole word must be a number: for "12x" strtod stops at the x, so the word is refused. strtod
// also accepts "inf" and "nan", hence the finite test. The limit applies to both signs and is
// checked on the double, before narrowing to float; `out` changes only on success.
bool readNumber(std::istringstream& in, float& out, float limit) {
    std::string word;
    if (!(in >> word) || word.size() > 32) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > limit) return false;
    out = static_cast<float>(v);
    return true;
}

// Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.008 s gives 0. The
// longest wait, 3600 s, is 216000 frames and fits an int.
int framesFor(float seconds) {
    return static_cast<int>(std::lround(seconds / ScriptRunner::kFrame));
}

// Where a comment starts: the first '#' outside double quotes; npos when there is none.
size_t commentStart(const std::string& line) {
    // Quotes toggle for every command, not just those taking TEXT. An unclosed quote hides a later
    // '#', so the comment then stays part of the line.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return i;
    }
    return std::string::npos;
}

// The rest of the line as one text: bare (trimmed) or in double quotes with nothing after them.
bool readText(std::istringstream& in, std::string& out) {
    std::string rest;
    std::getline(in, rest);
    // Trimming '\r' as well lets scripts with Windows line ends work.
    const size_t from = rest.find_first_not_of(" \t\r");
    if (from == std::string::npos) return false;
    const size_t to = rest.find_last_not_of(" \t\r");
    rest = rest.substr(from, to - from + 1);
    if (rest.front() == '"') {
        // The closing quote must be a second character and the first quote after the opening one,
        // so a lone quote, "a" b and "a"b" are all refused.
        if (rest.size() < 2 || rest.back() != '"' || rest.find('"', 1) != rest.size() - 1) return false;
        rest = rest.substr(1, rest.size() - 2);
    } else if (rest.find('"') != std::string::npos) {
        return false;
    }
    // Folding also trims inside the quotes, so a quoted text of blanks alone becomes empty and is
    // refused. An empty text would match any label.
    out = ScriptRunner::foldBlanks(rest);
    return !out.empty();
}

std::string secondsText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(seconds));
    return text;
}

bool onShow(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

using Args = ScriptRunner::Args;
using Kind = ScriptRunner::Command::Kind;

// The number reader lets -1 through because its limit is symmetric; the second test refuses it.
bool readSeconds(std::istringstream& in, float& out) {
    return readNumber(in, out, ScriptRunner::kMaxWaitSeconds) && out >= 0;
}

// Slot layout that run relies on: a point uses args 0 and 1, a drag puts its two points in 0 to 3
// and its seconds in 4, and the waits keep their seconds in 0 with the name or text in `text`. The
// && chains also fix the reading order, since each reader consumes from the same stream.
bool readArguments(std::istringstream& in, Args args, ScriptRunner::Command& c) {
    const float limit = ScriptRunner::kMaxCoordinate;
    switch (args) {
    case Args::None:
        return true;
    case Args::Seconds:
        return readSeconds(in, c.args[0]);
    case Args::Point:
        return readNumber(in, c.args[0], limit) && readNumber(in, c.args[1], limit);
    case Args::Drag:
        for (int i = 0; i < 4; ++i)
            if (!readNumber(in, c.args[i], limit)) return false;
        return readSeconds(in, c.args[4]);
    case Args::Key:
        return (in >> c.text) && ScriptRunner::isKeyName(c.text);
    case Args::Word:
        // Takes a single word, so a file name with a blank in it does not fit; parse refuses the
        // second piece as unexpected.
        return static_cast<bool>(in >> c.text);
    case Args::Text:
        return readText(in, c.text);
    case Args::SecondsWord:
        return readSeconds(in, c.args[0]) && (in >> c.text);
    case Args::SecondsText:
        return readSeconds(in, c.args[0]) && readText(in, c.text);
    }
    return false;
}

} // namespace

// A new row also needs a case in run, and one in readArguments if its argument shape is new. The
// syntax text appears in parse's fault messages.
const std::vector<ScriptRunner::CommandInfo>& ScriptRunner::commands() {
    static const std::vector<CommandInfo> table = {
        {"wait", Kind::Wait, Args::Seconds, "SECONDS", "let the game run"},
        {"tap", Kind::Tap, Args::Point, "X Y", "press and release at a design point"},
        {"drag", Kind::Drag, Args::Drag, "X1 Y1 X2 Y2 SECONDS",
         "press at the first point, move to the second, release there"},
        {"key", Kind::Key, Args::Key, "NAME", "press and release a key (names below)"},
        {"type", Kind::Type, Args::Text, "TEXT", "type text into the field that takes it (the online name)"},
        {"shot", Kind::Shot, Args::Word, "FILE.png", "write the screen"},
        {"drop", Kind::Drop, Args::Word, "FILE", "drop a file on the window, as the desktop does"},
        {"expect-scene", Kind::ExpectScene, Args::Word, "NAME",
         "the screen on show must be NAME (Logo, AgreeScene, TitleScene, StageScene, PlayScene)"},
        {"expect-text", Kind::ExpectText, Args::Text, "TEXT",
         "a label on show must contain TEXT (in double quotes when it holds '#')"},
        {"wait-scene", Kind::WaitScene, Args::SecondsWord, "SECONDS NAME",
         "run until the screen NAME shows; fails when it has not within SECONDS"},
        {"wait-text", Kind::WaitText, Args::SecondsText, "SECONDS TEXT",
         "run until a label on show contains TEXT; fails when none has within SECONDS"},
        {"quit", Kind::Quit, Args::None, "", "end the run"},
    };
    return table;
}

const std::vector<std::string>& ScriptRunner::keyNames() {
    static const std::vector<std::string> names = {
        "back", "escape", "backspace", "enter", "space", "m", "left", "right", "up", "down",
        "0",    "1",      "2",         "3",     "4",     "5", "6",    "7",     "8",  "9"};
    return names;
}

std::string ScriptRunner::keyList() {
    std::string list;
    for (const std::string& name : keyNames())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

bool ScriptRunner::isKeyName(const std::string& name) {
    const auto& names = keyNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A blank is held back until the next other character arrives, and dropped if nothing has been
// written yet. Leading and trailing blanks vanish that way: " a \n b " becomes "a b".
std::string ScriptRunner::foldBlanks(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

std::vector<std::string> ScriptRunner::shownTexts() {
    std::vector<std::string> texts;
    auto* d = engine::Director::getInstance();
    std::vector<const engine::Node*> pending;
    for (const engine::Node* root : {static_cast<const engine::Node*>(d->getRunningScene()),
                                     static_cast<const engine::Node*>(d->getOverlayNode())})
        if (onShow(root)) pending.push_back(root);
    // Walks the trees with an explicit stack. The roots were checked along with their parents, so
    // below them a child's own flag is enough, and a hidden child drops its whole subtree. The
    // order of the texts is not reading order, and a text split over two labels stays two entries.
    while (!pending.empty()) {
        const engine::Node* node = pending.back();
        pending.pop_back();
        if (const auto* label = dynamic_cast<const engine::Label*>(node))
            if (!label->getString().empty()) texts.push_back(foldBlanks(label->getString()));
        for (const engine::Node* child : node->getChildren())
            if (child->isVisible()) pending.push_back(child);
    }
    return texts;
}

// On failure `out` still holds the commands read before the bad line, so callers must go by the
// result. `error` is left untouched on success.
bool ScriptRunner::parse(const std::string& text, std::vector<Command>& out, std::string& error) {
    out.clear();
    if (text.size() > kMaxScriptBytes) {
        error = "script: longer than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(lines, raw)) {
        // Counted before blank and comment lines are skipped, so the number matches the script as
        // an editor shows it.
        ++lineNo;
        const auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        // Checked before the comment is cut off, so a long comment counts towards the limit too.
        if (raw.size() > kMaxLineLength) return bad("line too long");
        if (const size_t hash = commentStart(raw); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string word;
        if (!(in >> word)) continue;

        const CommandInfo* info = nullptr;
        for (const CommandInfo& candidate : commands())
            if (word == candidate.word) info = &candidate;
        if (!info) return bad("unknown command '" + word.substr(0, 40) + "'");
        Command c;
        c.line = lineNo;
        c.kind = info->kind;
        if (!readArguments(in, info->args, c))
            return bad(word + " needs " + info->syntax +
                       (info->args == Args::Key ? " (one of " + keyList() + ")" : std::string()));
        // Catches surplus words, as in "tap 10 20 30", which reports '30'. Commands taking TEXT
        // have already consumed the whole line here.
        std::string extra;
        if (in >> extra) return bad("unexpected '" + extra.substr(0, 40) + "' after " + word);
        out.push_back(std::move(c));
    }
    return true;
}

bool ScriptRunner::run(const std::vector<Command>& commands, const Hooks& hooks, std::string& error) {
    auto* d = engine::Director::getInstance();
    // Stops early when the game ends, so a long wait does not keep driving an ended Director.
    const auto frames = [&](int n) {
        for (int i = 0; i < n && !d->isEnded(); ++i) {
            d->mainLoop(kFrame);
            if (hooks.frameDone) hooks.frameDone();
        }
    };
    const auto sceneIs = [&](const std::string& name) {
        return hooks.sceneName && hooks.sceneName() == name;
    };
    const auto textShown = [](const std::string& text) {
        const std::vector<std::string> texts = shownTexts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(text) != std::string::npos; });
    };
    // Frames until `met` holds, at most `seconds` of them; true when it held.
    const auto waitFor = [&](float seconds, const auto& met) {
        const int limit = framesFor(seconds);
        // The condition is tested before the first frame, so a wait of 0 seconds checks the
        // present state. With 0.5 s up to 30 frames run and the test is made up to 31 times, the
        // last one after the final frame. An ended Director also makes the wait fail.
        for (int i = 0; !met(); ++i) {
            if (i >= limit || d->isEnded()) return false;
            frames(1);
        }
        return true;
    };
    for (const Command& c : commands) {
        // Ending early is not a fault: the remaining commands, expectations included, are skipped
        // and the run still succeeds.
        if (d->isEnded()) break; // the game quit (the quit popup's yes)
        const auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(c.line) + ": " + why;
            return false;
        };
        switch (c.kind) {
        case Command::Kind::Wait:
            frames(framesFor(c.args[0]));
            break;
        case Command::Kind::Tap:
            // No frame runs between press and release; the one after them lets the game react.
            d->press(c.args[0], c.args[1]);
            d->release(c.args[0], c.args[1]);
            frames(1);
            break;
        case Command::Kind::Drag: {
            // At least one step, so the division below is never by zero. With 3 steps from x 0 to
            // 100 the moves go to about 33.3, 66.7 and 100, each after its own frame; one more
            // frame follows the release.
            const int n = std::max(1, framesFor(c.args[4]));
            d->press(c.args[0], c.args[1]);
            for (int i = 1; i <= n; ++i) {
                frames(1);
                const float t = static_cast<float>(i) / static_cast<float>(n);
                d->move(c.args[0] + (c.args[2] - c.args[0]) * t, c.args[1] + (c.args[3] - c.args[1]) * t);
            }
            d->release(c.args[2], c.args[3]);
            frames(1);
            break;
        }
        case Command::Kind::Key:
            // Without a key hook the command passes and just runs its frame, whereas a missing
            // shot hook is a failure.
            if (hooks.key) hooks.key(c.text);
            frames(1);
            break;
        case Command::Kind::Type:
            d->textInput(c.text);
            frames(1);
            break;
        case Command::Kind::Drop:
            if (engine::Application* app = engine::Application::getInstance()) {
                // Handed straight to the application's handler instead of SDL's queue, so the drop
                // is dealt with before the frame below.
                SDL_Event drop{};
                drop.type = SDL_DROPFILE;
                drop.drop.file = SDL_strdup(c.text.c_str()); // the handler frees it, as SDL's own
                app->handleEvent(drop);
            }
            frames(1);
            break;
        case Command::Kind::Shot:
            // Runs no frame of its own, so the picture shows the state the previous commands left.
            if (!hooks.shot || !hooks.shot(c.text)) return fail("could not write " + c.text);
            break;
        case Command::Kind::ExpectScene: {
            // Without a hook the name is empty, which cannot equal a parsed word, so the step
            // fails and reports "none".
            const std::string shown = hooks.sceneName ? hooks.sceneName() : std::string();
            if (shown != c.text)
                return fail("expected scene " + c.text + ", shown: " + (shown.empty() ? "none" : shown));
            break;
        }
        case Command::Kind::ExpectText:
            // Tested once, with no frame run; a text that needs time to appear calls for
            // wait-text.
            if (!textShown(c.text)) return fail("no text on show contains \"" + c.text + "\"");
            break;
        case Command::Kind::WaitScene:
            if (!waitFor(c.args[0], [&] { return sceneIs(c.text); })) {
                // Asked again after the time ran out, so the message names the screen on show at
                // the end of the wait.
                const std::string shown = hooks.sceneName ? hooks.sceneName() : std::string();
                return fail("scene " + c.text + " did not show within " + secondsText(c.args[0]) +
                            ", shown: " + (shown.empty() ? "none" : shown));
            }
            break;
        case Command::Kind::WaitText:
            if (!waitFor(c.args[0], [&] { return textShown(c.text); }))
                return fail("no text containing \"" + c.text + "\" showed within " + secondsText(c.args[0]));
            break;
        case Command::Kind::Quit:
            d->end();
            break;
        }
    }
    return true;
}
