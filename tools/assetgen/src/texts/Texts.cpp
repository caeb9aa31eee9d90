// The game's message texts: raw/string_<lang>.xml property lists (a dictionary of key -> text),
// written from one source table so every language always carries every key.
#include "Registry.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen {
namespace {

// Language column in the table and the file the game loads for it.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"e", "raw/string_e.xml"},   {"k", "raw/string_k.xml"},         {"j", "raw/string_j.xml"},
    {"zh", "raw/string_zh.xml"}, {"zh_cn", "raw/string_zh_cn.xml"}, {"es", "raw/string_es.xml"},
    {"ru", "raw/string_ru.xml"}, {"pt", "raw/string_pt.xml"},       {"de", "raw/string_de.xml"},
    {"fr", "raw/string_fr.xml"}, {"it", "raw/string_it.xml"},       {"th", "raw/string_th.xml"},
    {"in", "raw/string_in.xml"}, {"vi", "raw/string_vi.xml"},       {"hi", "raw/string_hi.xml"},
    {"tr", "raw/string_tr.xml"},
};

// Every key the game looks up; a table that misses one for any language is refused.
const std::vector<std::string> kKeys = {
    "appname", "gamegiveup", "gameprotocolversionerror", "gameretry", "oppout", "pausegametimeerror",
    "pingerror", "playerme", "playgameerror", "quitMessage", "reviewpop", "roomdisconnected",
    // The desktop service overlay.
    "svc_quickmatch", "svc_invite", "svc_boards", "svc_searching", "svc_signedout", "svc_cancel",
    "svc_invitetitle", "svc_yourcode", "svc_theircode", "svc_invitefailed", "svc_invitesent", "svc_declined",
    "svc_close", "svc_invitation", "svc_invitegone", "svc_aplayer", "svc_invites", "svc_decline",
    "svc_accept", "svc_leaderboards", "svc_you", "svc_noscore", "svc_achievements", "svc_noachievements",
    "svc_board_multiwin", "svc_board_singlestar", "svc_board_singlescore", "svc_achievement_3_star",
    "svc_achievement_30_star", "svc_achievement_300_star", "svc_achievement_900_star",
    "svc_achievement_1500_star", "svc_achievement_arcade_5_clear", "svc_achievement_arcade_10_clear",
    "svc_achievement_arcade_30_clear", "svc_achievement_win_10", "svc_achievement_win_100", "svc_nametitle",
    "svc_namebody", "svc_namesave",
    // The title's online entry and what the game says when the service fails.
    "title_online", "svc_err_unreachable", "svc_err_certificate", "svc_err_tls", "svc_err_refused",
    "svc_err_connectionlost", "svc_err_elsewhere", "svc_err_unavailable",
    // Options and arcade.
    "opt_music", "opt_effects", "opt_language", "arc_newbest", "opt_audiolang", "opt_langsystem",
    "opt_langnext"};

// 1,048,576 bytes; a table of exactly this size is still accepted.
constexpr uintmax_t kMaxTableBytes = 1 << 20;

using Table = std::map<std::string, std::map<std::string, std::string>>; // key -> lang -> text

// Escapes what matters in element text; quotes can stay, as the result is not put inside
// attributes. Working through the input one character at a time means the ampersands it adds are
// not escaped again.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
        case '&':
            o += "&amp;";
            break;
        case '<':
            o += "&lt;";
            break;
        case '>':
            o += "&gt;";
            break;
        default:
            o += c;
        }
    }
    return o;
}

// Checks the bytes are well-formed UTF-8 so a bad edit cannot produce an unreadable file.
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        // n is how many continuation bytes must follow the lead byte: 0xC3 shifted right by 5 is
        // 6, so one follows. A stray continuation byte matches no pattern and gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The negative test comes first because n would wrap when added to an unsigned index. A
        // three-byte sequence at index 5 has n = 2 and needs a size of at least 8.
        if (n < 0 || i + n >= s.size()) return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n + 1;
    }
    return true;
}

// Parses with the current key as its only state: a bracketed line opens a key, and the lines after
// it belong to that key until the next one. A malformed line throws with its number, and
// completeness is checked once the whole file is read.
Table readTable(const fs::path& file) {
    std::error_code ec;
    // The size call runs first and sets ec, so a file that cannot be examined is refused here too.
    if (fs::file_size(file, ec) > kMaxTableBytes || ec)
        throw GenError("unreadable or oversized " + file.string());
    std::ifstream in(file);
    Table t;
    std::string line, key;
    int no = 0;
    // Does not return, so the code after each failed check can rely on the condition it tested.
    auto fail = [&](const std::string& why) {
        throw GenError(file.string() + ":" + std::to_string(no) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++no;
        // With a Windows line ending left on, the closing bracket test would fail and texts would
        // end in a carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!validUtf8(line)) fail("not UTF-8");
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) fail("bad key line");
            // "[appname]" has 9 characters, so 7 are taken from index 1. The minimum length of 3
            // rules out an empty key, which would look like no key at all below.
            key = line.substr(1, line.size() - 2);
            if (t.count(key)) fail("key given twice: " + key);
            // Creates the entry at once, so a repeated key is caught even when no text followed
            // the first one.
            t[key];
            continue;
        }
        if (key.empty()) fail("text before the first [key]");
        auto tab = line.find('\t');
        // Only the first tab separates; later ones stay in the text. Both the language and the
        // text must be non-empty.
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
            fail("expected <lang><TAB><text>");
        std::string lang = line.substr(0, tab);
        bool known = false;
        for (auto& f : kFiles)
            known = known || f.first == lang;
        if (!known) fail("unknown language '" + lang + "'");
        if (t[key].count(lang)) fail("language given twice for " + key);
        t[key][lang] = line.substr(tab + 1);
    }
    // Keys outside the list are allowed and may lack some languages. Testing count first keeps the
    // lookups below from adding a missing key.
    for (auto& k : kKeys) {
        if (!t.count(k)) throw GenError(file.string() + ": key '" + k + "' is missing");
        for (auto& f : kFiles)
            if (!t[k].count(f.first))
                throw GenError(file.string() + ": key '" + k + "' has no '" + f.first + "' text");
    }
    return t;
}

void generateTexts(const Context& ctx) {
    // The whole table is checked before the first file is opened, so a bad table leaves existing
    // output untouched.
    Table t = readTable(ctx.input("data/strings.txt"));
    for (auto& [lang, rel] : kFiles) {
        std::ostringstream o;
        o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        // The map is sorted by key, so the order in the output does not depend on the order in the
        // table.
        for (auto& [key, texts] : t) {
            auto it = texts.find(lang);
            if (it == texts.end()) continue;
            o << "\t<key>" << xmlEscape(key) << "</key>\n\t<string>" << xmlEscape(it->second)
              << "</string>\n";
        }
        o << "</dict>\n</plist>\n";
        // Binary mode keeps the line feeds as they are, so the bytes match on every platform.
        std::ofstream f(ctx.out(rel), std::ios::binary);
        f << o.str();
        // Streams do not throw by default; a failed open or write leaves the stream in a failed
        // state, and this test catches both.
        if (!f.flush()) throw GenError("cannot write " + rel);
    }
}

} // namespace

ASSETGEN_REGISTER("texts", generateTexts);

} // namespace assetgen
