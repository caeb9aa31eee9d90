// What the game opens by name. The pictures come from the list the asset generator writes beside
// them (pictures.lst), so adding a picture is one change in the generator.
#include "app/GameFiles.h"

#include "engine/platform/FileUtils.h"

#include <sstream>

// Goes line by line and gives up on the first bad one, so a caller gets the whole list or nothing.
// `number` counts skipped lines too, so that the fault names the line an editor shows.
std::vector<GameFiles::Picture> GameFiles::parsePictures(const std::string& text, std::string& fault) {
    std::vector<Picture> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string path = line.size() > 2 ? line.substr(2) : std::string();
        // The first character is the kind, the second a space, and the path starts at index 2: "w
        // game/bg.webp" gives kind 'w' and path "game/bg.webp".
        const char kind = line[0];
        // A path as the game asks for it: relative, inside the picture folders, one line.
        const bool pathOk = !path.empty() && path.size() <= kMaxPathLength && path[0] != '/' &&
                            path.find("..") == std::string::npos &&
                            path.find_first_of(" \t\r") == std::string::npos;
        // A line of one character is fine to test here: line[1] is then the string's terminating
        // null, which is not a space. As '\r' is refused in a path, a list with Windows line ends
        // fails at its first entry.
        if ((kind != 'n' && kind != 'w' && kind != 'k') || line[1] != ' ' || !pathOk) {
            fault = "pictures.lst line " + std::to_string(number) + " is not 'n|w|k PATH'";
            return {};
        }
        // Checked before the push, so exactly kMaxPictures entries pass and the next one fails.
        if (out.size() >= kMaxPictures) {
            fault = "pictures.lst names more than " + std::to_string(kMaxPictures) + " pictures";
            return {};
        }
        out.push_back({path, kind == 'w'   ? Picture::Kind::Worded
                             : kind == 'k' ? Picture::Kind::KoreanOnly
                                           : Picture::Kind::Neutral});
    }
    // A list of nothing but comments and blank lines counts as a fault. Text already in `fault` is
    // kept, because nothing here clears it.
    if (out.empty() && fault.empty()) fault = "pictures.lst names no picture";
    return out;
}

std::vector<GameFiles::Picture> GameFiles::pictures(std::string& fault) {
    std::string text;
    // The list sits at the asset root, outside the search paths of any one language.
    const std::string file = engine::FileUtils::getInstance()->getAssetRoot() + kPictureList;
    // A failed read is told apart from a bad list by its text alone; both return an empty vector.
    if (!engine::FileUtils::getInstance()->readFile(file, text, kMaxListBytes)) {
        fault = "cannot read " + file;
        return {};
    }
    return parsePictures(text, fault);
}

// Builds the nine names fonts/num1.fnt to fonts/num9.fnt; the loop starts at 1 because the file
// names do.
std::vector<std::string> GameFiles::fonts() {
    std::vector<std::string> out;
    for (int i = 1; i <= 9; ++i)
        out.push_back("fonts/num" + std::to_string(i) + ".fnt");
    return out;
}

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// help of --lang spells out the same codes by hand and has to change together with this list.
const std::vector<std::string>& GameFiles::languages() {
    static const std::vector<std::string> list = {"en", "ko", "ja", "zh_CN", "zh_TW", "es", "ru", "pt",
                                                  "de", "fr", "it", "th",    "in",    "vi", "hi", "tr"};
    return list;
}

const std::vector<std::string>& GameFiles::soundIds() {
    static const std::vector<std::string> ids = {"BTN_CLICK",
                                                 "POP_WARN",
                                                 "CARD_SEL",
                                                 "CARD_WRONG",
                                                 "CARD_CORRECT",
                                                 "TIME_WARN",
                                                 "STAGE_ARCADE_RESULT",
                                                 "ARCADE_CLEAR_P2P_TURNOVER",
                                                 "MULTI_WIN",
                                                 "MULTI_LOSE"};
    return ids;
}

const std::vector<std::string>& GameFiles::stringKeys() {
    static const std::vector<std::string> keys = {
        "appname", "gamegiveup", "gameprotocolversionerror", "gameretry", "oppout", "pausegametimeerror",
        "pingerror", "playerme", "playgameerror", "quitMessage", "reviewpop", "roomdisconnected", "resumeAsk",
        "stats_title", "stats_chart", "motion_reduced",
        // The title's online entry and the service's failures.
        "title_online", "svc_err_unreachable", "svc_err_certificate", "svc_err_tls", "svc_err_refused",
        "svc_err_connectionlost", "svc_err_elsewhere", "svc_err_unavailable",
        // Options and arcade.
        "opt_music", "opt_effects", "opt_language", "arc_newbest", "opt_audiolang", "opt_langsystem",
        "opt_langnext"};
    return keys;
}
