#include "app/ScriptRunner.h"

#include "engine/app/Director.h"
#include "engine/render/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

bool readNumber(std::istringstream& in, float& out, float limit) {
    std::string word;
    if (!(in >> word) || word.size() > 32) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > limit) return false;
    out = static_cast<float>(v);
    return true;
}

int framesFor(float seconds) {
    return static_cast<int>(std::lround(seconds / ScriptRunner::kFrame));
}

// Where a comment starts: the first '#' outside double quotes; npos when there is none.
size_t commentStart(const std::string& line) {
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
    const size_t from = rest.find_first_not_of(" \t\r");
    if (from == std::string::npos) return false;
    const size_t to = rest.find_last_not_of(" \t\r");
    rest = rest.substr(from, to - from + 1);
    if (rest.front() == '"') {
        if (rest.size() < 2 || rest.back() != '"' || rest.find('"', 1) != rest.size() - 1) return false;
        rest = rest.substr(1, rest.size() - 2);
    } else if (rest.find('"') != std::string::npos) {
        return false;
    }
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

} // namespace

bool ScriptRunner::isKeyName(const std::string& name) {
    static const char* const names[] = {"back", "escape", "backspace", "enter", "space",
                                        "m",    "left",   "right",     "up",    "down"};
    for (const char* n : names)
        if (name == n) return true;
    return name.size() == 1 && name[0] >= '0' && name[0] <= '9';
}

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
        ++lineNo;
        const auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (raw.size() > kMaxLineLength) return bad("line too long");
        if (const size_t hash = commentStart(raw); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string word;
        if (!(in >> word)) continue;

        Command c;
        c.line = lineNo;
        if (word == "wait") {
            c.kind = Command::Kind::Wait;
            if (!readNumber(in, c.args[0], kMaxWaitSeconds) || c.args[0] < 0)
                return bad("wait needs SECONDS from 0 to " +
                           std::to_string(static_cast<int>(kMaxWaitSeconds)));
        } else if (word == "tap") {
            c.kind = Command::Kind::Tap;
            if (!readNumber(in, c.args[0], kMaxCoordinate) || !readNumber(in, c.args[1], kMaxCoordinate))
                return bad("tap needs X Y");
        } else if (word == "drag") {
            c.kind = Command::Kind::Drag;
            for (int i = 0; i < 4; ++i)
                if (!readNumber(in, c.args[i], kMaxCoordinate)) return bad("drag needs X1 Y1 X2 Y2 SECONDS");
            if (!readNumber(in, c.args[4], kMaxWaitSeconds) || c.args[4] < 0)
                return bad("drag needs X1 Y1 X2 Y2 SECONDS");
        } else if (word == "key") {
            c.kind = Command::Kind::Key;
            if (!(in >> c.text) || !isKeyName(c.text))
                return bad("key needs one of back, escape, backspace, enter, space, m, left, right, up, "
                           "down or a digit");
        } else if (word == "type") {
            c.kind = Command::Kind::Type;
            if (!readText(in, c.text)) return bad("type needs a text (in quotes, when it has '#')");
        } else if (word == "shot") {
            c.kind = Command::Kind::Shot;
            if (!(in >> c.text)) return bad("shot needs a file name");
        } else if (word == "expect-scene") {
            c.kind = Command::Kind::ExpectScene;
            if (!(in >> c.text)) return bad("expect-scene needs a scene name");
        } else if (word == "expect-text") {
            c.kind = Command::Kind::ExpectText;
            if (!readText(in, c.text)) return bad("expect-text needs a text (in quotes, when it has '#')");
        } else if (word == "wait-scene") {
            c.kind = Command::Kind::WaitScene;
            if (!readNumber(in, c.args[0], kMaxWaitSeconds) || c.args[0] < 0 || !(in >> c.text))
                return bad("wait-scene needs SECONDS NAME");
        } else if (word == "wait-text") {
            c.kind = Command::Kind::WaitText;
            if (!readNumber(in, c.args[0], kMaxWaitSeconds) || c.args[0] < 0 || !readText(in, c.text))
                return bad("wait-text needs SECONDS TEXT");
        } else if (word == "quit") {
            c.kind = Command::Kind::Quit;
        } else {
            return bad("unknown command '" + word.substr(0, 40) + "'");
        }
        std::string extra;
        if (in >> extra) return bad("unexpected '" + extra.substr(0, 40) + "' after " + word);
        out.push_back(std::move(c));
    }
    return true;
}

bool ScriptRunner::run(const std::vector<Command>& commands, const Hooks& hooks, std::string& error) {
    auto* d = engine::Director::getInstance();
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
        for (int i = 0; !met(); ++i) {
            if (i >= limit || d->isEnded()) return false;
            frames(1);
        }
        return true;
    };
    for (const Command& c : commands) {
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
            d->press(c.args[0], c.args[1]);
            d->release(c.args[0], c.args[1]);
            frames(1);
            break;
        case Command::Kind::Drag: {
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
            if (hooks.key) hooks.key(c.text);
            frames(1);
            break;
        case Command::Kind::Type:
            d->textInput(c.text);
            frames(1);
            break;
        case Command::Kind::Shot:
            if (!hooks.shot || !hooks.shot(c.text)) return fail("could not write " + c.text);
            break;
        case Command::Kind::ExpectScene: {
            const std::string shown = hooks.sceneName ? hooks.sceneName() : std::string();
            if (shown != c.text)
                return fail("expected scene " + c.text + ", shown: " + (shown.empty() ? "none" : shown));
            break;
        }
        case Command::Kind::ExpectText:
            if (!textShown(c.text)) return fail("no text on show contains \"" + c.text + "\"");
            break;
        case Command::Kind::WaitScene:
            if (!waitFor(c.args[0], [&] { return sceneIs(c.text); })) {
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
