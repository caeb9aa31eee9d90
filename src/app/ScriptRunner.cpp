#include "app/ScriptRunner.h"

#include "engine/app/Director.h"

#include <cmath>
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

} // namespace

bool ScriptRunner::isKeyName(const std::string& name) {
    static const char* const names[] = {"back", "escape", "backspace", "enter", "space",
                                        "m",    "left",   "right",     "up",    "down"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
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
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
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
                return bad(
                    "key needs one of back, escape, backspace, enter, space, m, left, right, up, down");
        } else if (word == "shot") {
            c.kind = Command::Kind::Shot;
            if (!(in >> c.text)) return bad("shot needs a file name");
        } else if (word == "expect-scene") {
            c.kind = Command::Kind::ExpectScene;
            if (!(in >> c.text)) return bad("expect-scene needs a scene name");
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
        for (int i = 0; i < n && !d->isEnded(); ++i)
            d->mainLoop(kFrame);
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
        case Command::Kind::Shot:
            if (!hooks.shot || !hooks.shot(c.text)) return fail("could not write " + c.text);
            break;
        case Command::Kind::ExpectScene: {
            const std::string shown = hooks.sceneName ? hooks.sceneName() : std::string();
            if (shown != c.text)
                return fail("expected scene " + c.text + ", shown: " + (shown.empty() ? "none" : shown));
            break;
        }
        case Command::Kind::Quit:
            d->end();
            break;
        }
    }
    return true;
}
