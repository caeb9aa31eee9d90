#pragma once
// Every file the game opens by name, where it must lie and the size its layout needs. The
// pictures come from the generator's list; the sizes below follow the layout code.
#include "app/GameFiles.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace assetcatalog {

// Where a picture lies. Worded pictures are in every language directory (never the tier
// directory, which is searched first and would hide them); neutral ones in the tier directory.
enum class Place { Neutral, Worded, KoreanOnly };

// Size the layout needs: exact sides when given, else lower bounds from the children placed on
// it (0: no bound), and upper bounds where neighbours would overlap.
struct Size {
    int exactW = 0, exactH = 0;
    int minW = 0, minH = 0;
    int maxW = 0, maxH = 0;
};
inline Size exact(int w, int h) {
    return {w, h, 0, 0, 0, 0};
}
inline Size exactWidth(int w, int minH = 0) {
    return {w, 0, 0, minH, 0, 0};
}
inline Size atLeast(int w, int h) {
    return {0, 0, w, h, 0, 0};
}
inline Size between(int minW, int minH, int maxW, int maxH) {
    return {0, 0, minW, minH, maxW, maxH};
}

struct Picture {
    std::string path; // as the game asks for it, e.g. "game/bg.webp"
    Place place;
    Size size;
};

// The sixteen languages: the language text the host reports and the picture directory it selects.
struct Language {
    std::string code;
    std::string dir;
    std::string stringFile;
};
inline const std::vector<Language>& languages() {
    static const std::vector<Language> list = {
        {"en", "en", "raw/string_e.xml"},        {"ko", "kor", "raw/string_k.xml"},
        {"ja", "ja", "raw/string_j.xml"},        {"zh_CN", "zh_cn", "raw/string_zh_cn.xml"},
        {"zh_TW", "zh_tw", "raw/string_zh.xml"}, {"es", "es", "raw/string_es.xml"},
        {"ru", "ru", "raw/string_ru.xml"},       {"pt", "pt", "raw/string_pt.xml"},
        {"de", "de", "raw/string_de.xml"},       {"fr", "fr", "raw/string_fr.xml"},
        {"it", "it", "raw/string_it.xml"},       {"th", "th", "raw/string_th.xml"},
        {"in", "in", "raw/string_in.xml"},       {"vi", "vi", "raw/string_vi.xml"},
        {"hi", "hi", "raw/string_hi.xml"},       {"tr", "tr", "raw/string_tr.xml"},
    };
    return list;
}

inline const std::vector<std::string>& stringKeys() {
    static const std::vector<std::string> keys = {"appname",
                                                  "gamegiveup",
                                                  "gameprotocolversionerror",
                                                  "gameretry",
                                                  "oppout",
                                                  "pausegametimeerror",
                                                  "pingerror",
                                                  "playerme",
                                                  "playgameerror",
                                                  "quitMessage",
                                                  "reviewpop",
                                                  "roomdisconnected",
                                                  "title_online",
                                                  "svc_err_unreachable",
                                                  "svc_err_certificate",
                                                  "svc_err_tls",
                                                  "svc_err_refused",
                                                  "svc_err_connectionlost",
                                                  "svc_err_elsewhere",
                                                  "svc_err_unavailable",
                                                  "opt_music",
                                                  "opt_effects",
                                                  "opt_language",
                                                  "arc_newbest",
                                                  "opt_audiolang",
                                                  "opt_langsystem",
                                                  "opt_langnext"};
    return keys;
}

// The desktop service overlay's texts, in every language too.
inline const std::vector<std::string>& overlayStringKeys() {
    static const std::vector<std::string> keys = {
        "svc_quickmatch",
        "svc_invite",
        "svc_boards",
        "svc_searching",
        "svc_signedout",
        "svc_cancel",
        "svc_invitetitle",
        "svc_yourcode",
        "svc_theircode",
        "svc_invitefailed",
        "svc_invitesent",
        "svc_declined",
        "svc_close",
        "svc_invitation",
        "svc_invitegone",
        "svc_aplayer",
        "svc_invites",
        "svc_decline",
        "svc_accept",
        "svc_leaderboards",
        "svc_you",
        "svc_noscore",
        "svc_achievements",
        "svc_noachievements",
        "svc_nametitle",
        "svc_namebody",
        "svc_namesave",
        "svc_unknowntitle",
        "svc_unknownplayer",
        "svc_later",
        "svc_registernew",
        "svc_board_multiwin",
        "svc_board_singlestar",
        "svc_board_singlescore",
        "svc_achievement_3_star",
        "svc_achievement_30_star",
        "svc_achievement_300_star",
        "svc_achievement_900_star",
        "svc_achievement_1500_star",
        "svc_achievement_arcade_5_clear",
        "svc_achievement_arcade_10_clear",
        "svc_achievement_arcade_30_clear",
        "svc_achievement_win_10",
        "svc_achievement_win_100",
    };
    return keys;
}

inline const std::vector<std::string>& soundIds() {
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

// ISO 3166-1 alpha-2, the codes a peer may report as its country.
inline const std::vector<std::string>& countryCodes() {
    static const std::vector<std::string> codes = {
        "ad", "ae", "af", "ag", "ai", "al", "am", "ao", "aq", "ar", "as", "at", "au", "aw", "ax", "az", "ba",
        "bb", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bl", "bm", "bn", "bo", "bq", "br", "bs", "bt", "bv",
        "bw", "by", "bz", "ca", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cr", "cu",
        "cv", "cw", "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "ee", "eg", "eh", "er", "es",
        "et", "fi", "fj", "fk", "fm", "fo", "fr", "ga", "gb", "gd", "ge", "gf", "gg", "gh", "gi", "gl", "gm",
        "gn", "gp", "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht", "hu", "id", "ie",
        "il", "im", "in", "io", "iq", "ir", "is", "it", "je", "jm", "jo", "jp", "ke", "kg", "kh", "ki", "km",
        "kn", "kp", "kr", "kw", "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly",
        "ma", "mc", "md", "me", "mf", "mg", "mh", "mk", "ml", "mm", "mn", "mo", "mp", "mq", "mr", "ms", "mt",
        "mu", "mv", "mw", "mx", "my", "mz", "na", "nc", "ne", "nf", "ng", "ni", "nl", "no", "np", "nr", "nu",
        "nz", "om", "pa", "pe", "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "ps", "pt", "pw", "py", "qa",
        "re", "ro", "rs", "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk", "sl", "sm",
        "sn", "so", "sr", "ss", "st", "sv", "sx", "sy", "sz", "tc", "td", "tf", "tg", "th", "tj", "tk", "tl",
        "tm", "tn", "to", "tr", "tt", "tv", "tw", "tz", "ua", "ug", "um", "us", "uy", "uz", "va", "vc", "ve",
        "vg", "vi", "vn", "vu", "wf", "ws", "ye", "yt", "za", "zm", "zw"};
    return codes;
}

// Sizes the layout needs, for the pictures it places children on or beside; the list of
// pictures itself is the generator's (assets/pictures.lst).
inline std::map<std::string, Size> buildSizes() {
    std::map<std::string, Size> sizes;
    auto add = [&](const std::string& path, Size size) { sizes[path] = size; };
    auto range = [&](const std::string& stem, int first, int last, Size size) {
        for (int i = first; i <= last; ++i)
            add(stem + std::to_string(i) + ".webp", size);
    };
    // Cards: square at the largest card side; boards scale them down.
    add("game/card_back.webp", exact(200, 200));
    for (int theme = 1; theme <= 4; ++theme)
        range("card" + std::to_string(theme) + "/card_", 0, 27, exact(200, 200));
    // Time gauge: the fill is scaled from its left end at (18, 21) inside the frame.
    add("game/timeguage0.webp", exactWidth(617));
    add("game/timeguage1.webp", atLeast(18 + 617, 36));
    // Play screen
    add("game/bg.webp", exact(720, 1280));
    add("game/topbase_rock.webp", exactWidth(720, 166));
    add("game/stage_star_bg.webp", atLeast(176, 44));
    // HUD with words; lower bounds from the labels and icons placed on them.
    add("game/stage_bar.webp", atLeast(271, 57));
    add("game/stage_score_bg.webp", atLeast(143, 25));
    add("game/stage_best_bg.webp", atLeast(143, 25));
    add("game/arcadebar.webp", atLeast(211, 72));
    add("game/twoplay_1p.webp", atLeast(106, 43));
    add("game/twoplay_2p.webp", atLeast(101, 43));
    // Two players
    add("ani/ani_twoplay_2.webp", atLeast(116, 49));
    add("ani/ani_twoplay_4.webp", atLeast(111, 51));
    // Online HUD
    add("game/multi_nation.webp", atLeast(57, 49));
    add("game/multi_bg0.webp", atLeast(69, 29));
    add("game/multi_bg1.webp", atLeast(79, 29));
    add("game/multi_time_bg.webp", atLeast(83, 42));
    add("game/multi_guage0.webp", exactWidth(216));
    add("game/multi_guage1.webp", atLeast(21 + 216, 21));
    add("game/multi_guage2.webp", exactWidth(216));
    add("game/multi_guage3.webp", atLeast(7 + 216, 17));
    // Results: panels hold the labels, stars and boxes placed on them.
    add("game/result_bg_1.webp", atLeast(112, 161));
    add("game/result_bg_2.webp", atLeast(112, 161));
    add("game/result_bg_3.webp", atLeast(446, 748));
    add("game/result_bg_4.webp", atLeast(301, 438));
    add("game/result_win_bg.webp", atLeast(421, 508));
    add("game/result_lose_bg.webp", atLeast(421, 508));
    // Common: the nine-slice panel needs its 31 px caps around a centre.
    add("common/popup_0.webp", atLeast(65, 65));
    add("common/popup_1.webp", atLeast(56, 56));
    // Title
    add("bg/title_bg.webp", exact(720, 1280));
    add("bg/bar.webp", exactWidth(720, 53));
    add("title/slide.webp", atLeast(247, 641));
    // Card theme options: four buttons 150 px apart.
    range("theme/theme_btn_", 0, 7, between(0, 0, 150, 0));
    // Stage select: buttons 215 px apart, rows 180 px apart, stars at (106, 76) on the button.
    add("stage/stage_select_bg.webp", atLeast(710, 1025));
    add("stage/stage_select_btn_0.webp", between(107, 77, 215, 180));
    add("stage/stage_select_btn_1.webp", between(107, 77, 215, 180));
    return sizes;
}

inline const std::map<std::string, Size>& sizes() {
    static const std::map<std::string, Size> table = buildSizes();
    return table;
}

// The pictures of the generator's list, each with the size its layout needs.
inline const std::vector<Picture>& pictures() {
    static const std::vector<Picture> list = [] {
        std::vector<Picture> out;
        std::string fault;
        std::ifstream in(std::string(VELUMI_ASSET_DIR) + "/" + GameFiles::kPictureList, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        for (const auto& pic : GameFiles::parsePictures(whole.str(), fault)) {
            const Place place = pic.kind == GameFiles::Picture::Kind::Worded       ? Place::Worded
                                : pic.kind == GameFiles::Picture::Kind::KoreanOnly ? Place::KoreanOnly
                                                                                   : Place::Neutral;
            const auto size = sizes().find(pic.path);
            out.push_back({pic.path, place, size == sizes().end() ? Size{} : size->second});
        }
        return out;
    }();
    return list;
}

// Pictures shown in each other's place (frames of one sprite, a button and its pressed image):
// they must share one size or the swap makes the picture jump.
inline std::vector<std::vector<std::string>> sameSizeGroups() {
    std::vector<std::vector<std::string>> g = {
        {"game/item_0.webp", "game/item_1.webp", "game/item_2.webp"},
        {"game/star_0.webp", "game/star_1.webp"},
        {"game/turnchange_0.webp", "game/turnchange_1.webp"},
        {"game/ping0.webp", "game/ping1.webp", "game/ping2.webp", "game/ping3.webp", "game/ping4.webp"},
        {"game/result_bg_1.webp", "game/result_bg_2.webp"},
        {"game/result_win_bg.webp", "game/result_lose_bg.webp"},
        {"game/result_1pwin.webp", "game/result_2pwin.webp"},
        {"game/result_1p_0.webp", "game/result_1p_1.webp"},
        {"game/result_2p_0.webp", "game/result_2p_1.webp"},
        {"theme/select_effect_0.webp", "theme/select_effect_1.webp"},
        {"stage/stage_select_btn_0.webp", "stage/stage_select_btn_1.webp"},
        {"gdpr/bt_option_gdpr.webp", "gdpr/bt_option_gdpr_light.webp"},
        {"title/slide_btn_5.webp", "title/slide_btn_6.webp"},
    };
    for (int i = 0; i <= 3; ++i)
        g.push_back({"game/result_btn_" + std::to_string(i) + ".webp",
                     "game/result_btn_push_" + std::to_string(i) + ".webp"});
    for (int i = 0; i <= 2; ++i)
        g.push_back(
            {"title/btn_" + std::to_string(i) + ".webp", "title/btn_push_" + std::to_string(i) + ".webp"});
    for (int i = 0; i <= 6; i += 2)
        g.push_back({"theme/theme_btn_" + std::to_string(i) + ".webp",
                     "theme/theme_btn_" + std::to_string(i + 1) + ".webp"});
    for (const char* name :
         {"continue", "menu", "stageselect", "newgame", "soundon", "soundoff", "review", "facebook", "info"})
        g.push_back({std::string("menu/") + name + "_0.webp", std::string("menu/") + name + "_1.webp"});
    for (const char* stem : {"ani/correct_", "ani/item_", "ani/time_"}) {
        std::vector<std::string> frames;
        for (int i = 0; i <= 9; ++i)
            frames.push_back(stem + std::to_string(i) + ".webp");
        g.push_back(frames);
    }
    return g;
}

} // namespace assetcatalog
