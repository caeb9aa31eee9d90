/*
 * Finds where a line of text may be wrapped, using the pair rules of UAX #14. Each character is
 * first sorted into a break class by its code point; marks and joiners are then tied to the
 * character before them, and one pass from left to right puts the remaining neighbouring pairs to
 * the rule chain. The pass carries two classes: the one just before, and the last one that was not
 * a space, because some rules look through spaces. Nothing is kept between calls. The result only
 * permits breaks; it never forces one, not even at a newline.
 */
#include "engine/render/LineBreakRules.h"

#include <cstdint>

namespace engine {

namespace {

// Break classes under their UAX #14 names. CJ and CM never reach mayBreak: breaks() turns CJ into
// ID, and a CM either becomes AL or is passed over as part of the letter before it.
enum class Cls : uint8_t {
    AL,
    ID,
    NU,
    SP,
    OP,
    CL,
    CP,
    QU,
    GL,
    NS,
    EX,
    SY,
    IS,
    PR,
    PO,
    HY,
    BA,
    BB,
    B2,
    IN,
    CM,
    ZW,
    WJ,
    ZWJ,
    H2,
    H3,
    JL,
    JV,
    JT,
    CJ
};

bool in(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// The first match wins, so the order matters: single code points are picked out before the wide
// ranges that also contain them. 0x30fc, for example, must be caught as CJ before 0x30a0-0x30ff
// makes it ID.
Cls classOf(char32_t c) {
    if (c < 0x80) {
        if (c >= '0' && c <= '9') return Cls::NU;
        switch (c) {
        case ' ':
            return Cls::SP;
        case '\t':
            return Cls::BA;
        case '(':
        case '[':
        case '{':
            return Cls::OP;
        case ')':
        case ']':
            return Cls::CP;
        case '}':
            return Cls::CL;
        case '"':
        case '\'':
            return Cls::QU;
        case '!':
        case '?':
            return Cls::EX;
        case '/':
            return Cls::SY;
        case ',':
        case '.':
        case ':':
        case ';':
            return Cls::IS;
        case '$':
        case '+':
        case '\\':
            return Cls::PR;
        case '%':
            return Cls::PO;
        case '-':
            return Cls::HY;
        case '|':
            return Cls::BA;
        default:
            // Control characters, newline included, count as marks, so "a\nb" gets no break
            // inside. Text whose newlines should end lines has to be split at them beforehand.
            return c < 0x20 ? Cls::CM : Cls::AL;
        }
    }
    switch (c) {
    case 0x00a0:
    case 0x202f:
    case 0x2007:
    case 0x2011:
        return Cls::GL;
    case 0x00a1:
    case 0x00bf:
        return Cls::OP;
    case 0x00ab:
    case 0x00bb:
    case 0x2018:
    case 0x2019:
    case 0x201c:
    case 0x201d:
    case 0x2039:
    case 0x203a:
        return Cls::QU;
    case 0x00b0:
    case 0x2030:
    case 0x2032:
    case 0x2033:
    case 0x00a2:
        return Cls::PO;
    case 0x00a3:
    case 0x00a5:
    case 0x20ac:
    case 0x00b1:
        return Cls::PR;
    case 0x00b4:
        return Cls::BB;
    case 0x2010:
    case 0x2012:
    case 0x2013:
    case 0x0964:
    case 0x0965:
        return Cls::BA;
    case 0x2014:
        return Cls::B2;
    case 0x2026:
    case 0x2025:
        return Cls::IN;
    case 0x200b:
        return Cls::ZW;
    case 0x2060:
    case 0xfeff:
        return Cls::WJ;
    case 0x200d:
        return Cls::ZWJ;
    default:
        break;
    }
    // CJK punctuation and full-width forms.
    switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xff0c:
    case 0xff0e:
    case 0x300d:
    case 0x300f:
    case 0x3011:
    case 0x3009:
    case 0x300b:
    case 0xff5d:
        return Cls::CL;
    case 0xff09:
    case 0xff3d:
        return Cls::CP;
    case 0x300c:
    case 0x300e:
    case 0x3010:
    case 0x3008:
    case 0x300a:
    case 0xff08:
    case 0xff3b:
    case 0xff5b:
        return Cls::OP;
    case 0xff01:
    case 0xff1f:
        return Cls::EX;
    case 0xff1a:
    case 0xff1b:
    case 0x30fb:
    case 0x3005:
    case 0x301c:
    case 0x309d:
    case 0x309e:
    case 0x30fd:
    case 0x30fe:
    case 0x30a0:
        return Cls::NS;
    case 0xff05:
        return Cls::PO;
    case 0xff04:
        return Cls::PR;
    // The ideographic space is not SP: the rules that look through spaces stop at it, and a break
    // may follow it but not precede it.
    case 0x3000:
        return Cls::BA;
    default:
        break;
    }
    // Small kana and the prolonged sound mark: conditional Japanese starters.
    if (c == 0x30fc || c == 0x3041 || c == 0x3043 || c == 0x3045 || c == 0x3047 || c == 0x3049 ||
        c == 0x3063 || c == 0x3083 || c == 0x3085 || c == 0x3087 || c == 0x308e || c == 0x3095 ||
        c == 0x3096 || c == 0x30a1 || c == 0x30a3 || c == 0x30a5 || c == 0x30a7 || c == 0x30a9 ||
        c == 0x30c3 || c == 0x30e3 || c == 0x30e5 || c == 0x30e7 || c == 0x30ee || c == 0x30f5 ||
        c == 0x30f6 || in(c, 0x31f0, 0x31ff))
        return Cls::CJ;
    // Combining marks of every script the game writes.
    if (in(c, 0x0300, 0x036f) || in(c, 0x0483, 0x0489) || in(c, 0x0900, 0x0903) || in(c, 0x093a, 0x093c) ||
        in(c, 0x093e, 0x094f) || in(c, 0x0951, 0x0957) || in(c, 0x0962, 0x0963) || in(c, 0x0981, 0x0983) ||
        in(c, 0x1ab0, 0x1aff) || in(c, 0x1dc0, 0x1dff) || in(c, 0x20d0, 0x20ff) || in(c, 0xfe00, 0xfe0f) ||
        in(c, 0xfe20, 0xfe2f) || in(c, 0x3099, 0x309a) || c == 0x200c)
        return Cls::CM;
    // Two AL in a row never break (LB28), so a run of Thai comes out whole from these rules.
    if (in(c, 0x0e00, 0x0e7f)) return Cls::AL; // Thai: words come from the dictionary
    if (in(c, 0x1100, 0x115f) || in(c, 0xa960, 0xa97f)) return Cls::JL;
    if (in(c, 0x1160, 0x11a7) || in(c, 0xd7b0, 0xd7c6)) return Cls::JV;
    if (in(c, 0x11a8, 0x11ff) || in(c, 0xd7cb, 0xd7fb)) return Cls::JT;
    // Precomposed syllables come in groups of 28, the first of each having no final consonant:
    // 0xac00 gives remainder 0 and is H2, 0xac01 gives 1 and is H3.
    if (in(c, 0xac00, 0xd7a3)) return (c - 0xac00) % 28 == 0 ? Cls::H2 : Cls::H3;
    // Full-width digits and letters are ID, not NU or AL, so a break may fall between two of them,
    // unlike between their ASCII forms.
    if (in(c, 0x2e80, 0x2fff) || in(c, 0x3003, 0x3004) || in(c, 0x3006, 0x3007) || in(c, 0x3012, 0x3013) ||
        in(c, 0x3020, 0x3029) || in(c, 0x3030, 0x303e) || in(c, 0x3040, 0x309f) || in(c, 0x30a0, 0x30ff) ||
        in(c, 0x3100, 0x31ef) || in(c, 0x3200, 0x4dbf) || in(c, 0x4e00, 0x9fff) || in(c, 0xf900, 0xfaff) ||
        in(c, 0xff10, 0xff19) || in(c, 0xff21, 0xff3a) || in(c, 0xff41, 0xff5a) || in(c, 0xff66, 0xffdc) ||
        in(c, 0x20000, 0x3fffd) || in(c, 0x1f300, 0x1f64f) || in(c, 0x1f900, 0x1f9ff))
        return Cls::ID;
    if (in(c, 0xff02, 0xff0f) || in(c, 0xff1c, 0xff20)) return Cls::ID;
    return Cls::AL;
}

bool isAlpha(Cls c) {
    return c == Cls::AL;
}

// May a line break between `b` and `a` when `beforeSpaces` is the class before the spaces that
// end at b (b itself when b is no space)? The rules run in the order of UAX #14, LB7 on.
bool mayBreak(Cls beforeSpaces, Cls b, Cls a) {
    // The first rule that matches decides, so moving a line changes results. Rules that test
    // beforeSpaces still hold across spaces; those that test b see only the direct neighbour.
    if (a == Cls::SP || a == Cls::ZW) return false;                                                 // LB7
    // Comes before the punctuation rules, so a zero width space allows a break even ahead of a
    // closing bracket.
    if (beforeSpaces == Cls::ZW) return true;                                                       // LB8
    if (b == Cls::ZWJ) return false;                                                                // LB8a
    if (a == Cls::WJ || b == Cls::WJ) return false;                                                 // LB11
    if (b == Cls::GL) return false;                                                                 // LB12
    if (a == Cls::GL && b != Cls::SP && b != Cls::BA && b != Cls::HY) return false;                 // LB12a
    // Stands before LB18, so "a !" does not break in front of the mark although a space precedes
    // it.
    if (a == Cls::CL || a == Cls::CP || a == Cls::EX || a == Cls::IS || a == Cls::SY) return false; // LB13
    if (beforeSpaces == Cls::OP) return false;                                                      // LB14
    if (beforeSpaces == Cls::QU && a == Cls::OP) return false;                                      // LB15
    if ((beforeSpaces == Cls::CL || beforeSpaces == Cls::CP) && a == Cls::NS) return false;         // LB16
    if (beforeSpaces == Cls::B2 && a == Cls::B2) return false;                                      // LB17
    // A break falls after the last space of a run, as LB7 has already refused those before each
    // space. Below this line b is no space.
    if (b == Cls::SP) return true;                                                                  // LB18
    if (a == Cls::QU || b == Cls::QU) return false;                                                 // LB19
    if (a == Cls::BA || a == Cls::HY || a == Cls::NS || b == Cls::BB) return false;                 // LB21
    if (a == Cls::IN) return false;                                                                 // LB22
    if ((isAlpha(b) && a == Cls::NU) || (b == Cls::NU && isAlpha(a))) return false;                 // LB23
    if ((b == Cls::PR && a == Cls::ID) || (b == Cls::ID && a == Cls::PO)) return false;             // LB23a
    if ((b == Cls::PR || b == Cls::PO) && isAlpha(a)) return false;                                 // LB24
    if (isAlpha(b) && (a == Cls::PR || a == Cls::PO)) return false;
    // LB25, as pairs.
    if ((b == Cls::CL || b == Cls::CP || b == Cls::NU) && (a == Cls::PO || a == Cls::PR)) return false;
    if ((b == Cls::PO || b == Cls::PR) && (a == Cls::OP || a == Cls::NU)) return false;
    // Keeps numbers whole: in "1,234" LB13 refuses the break before the comma and this line the
    // one after it.
    if ((b == Cls::HY || b == Cls::IS || b == Cls::NU || b == Cls::SY) && a == Cls::NU) return false;
    // LB26, LB27: Korean syllable blocks.
    if (b == Cls::JL && (a == Cls::JL || a == Cls::JV || a == Cls::H2 || a == Cls::H3)) return false;
    if ((b == Cls::JV || b == Cls::H2) && (a == Cls::JV || a == Cls::JT)) return false;
    if ((b == Cls::JT || b == Cls::H3) && a == Cls::JT) return false;
    const bool korean = [](Cls c) {
        return c == Cls::JL || c == Cls::JV || c == Cls::JT || c == Cls::H2 || c == Cls::H3;
    }(b);
    if (korean && a == Cls::PO) return false;
    if (b == Cls::PR && (a == Cls::JL || a == Cls::JV || a == Cls::JT || a == Cls::H2 || a == Cls::H3))
        return false;
    if (isAlpha(b) && isAlpha(a)) return false;                     // LB28
    if (b == Cls::IS && isAlpha(a)) return false;                   // LB29
    if ((isAlpha(b) || b == Cls::NU) && a == Cls::OP) return false; // LB30
    // This is where CP differs from CL: "(s)he" stays together after its bracket, while a letter
    // after '}' may start a new line.
    if (b == Cls::CP && (isAlpha(a) || a == Cls::NU)) return false;
    // Pairs that no rule held together may break: two ideographs, two whole Korean syllables, or a
    // letter after '-' or '/'.
    return true; // LB31
}

} // namespace

// Entry i of the result tells whether a line may start at text[i]; there is one entry more than
// characters, and both ends are true. "a b" gives true, false, true, true.
std::vector<bool> LineBreakRules::breaks(const std::u32string& text) {
    const std::size_t n = text.size();
    std::vector<bool> soft(n + 1, false);
    soft[0] = soft[n] = true;
    // Also keeps empty text away from the reads of cls[0] below; its result is the single entry
    // true.
    if (n < 2) return soft;
    std::vector<Cls> cls(n);
    for (std::size_t i = 0; i < n; ++i) {
        Cls c = classOf(text[i]);
        if (c == Cls::CJ) c = Cls::ID; // small kana break like other kana (normal, not strict, breaking)
        cls[i] = c;
    }
    // LB9 and LB10: a mark takes the class of the letter it sits on; alone, it is a letter.
    for (std::size_t i = 0; i < n; ++i) {
        if (cls[i] != Cls::CM && cls[i] != Cls::ZWJ) continue;
        // cls[i - 1] is already settled here, so of two marks after a space the first becomes AL
        // and the second attaches to it.
        const bool attached = i > 0 && cls[i - 1] != Cls::SP && cls[i - 1] != Cls::ZW;
        if (i > 0 && attached) continue; // resolved below, keeping ZWJ's own rule
        cls[i] = Cls::AL;
    }
    Cls beforeSpaces = cls[0];
    Cls base = cls[0];
    for (std::size_t i = 1; i < n; ++i) {
        const Cls a = cls[i];
        if ((a == Cls::CM || a == Cls::ZWJ) && base != Cls::SP && base != Cls::ZW) {
            // Attached to the letter before: no break, and the letter's class carries on.
            soft[i] = false;
            // Lets LB8a refuse the next break too: two emoji joined by 0x200d stay together, where
            // ID next to ID would break.
            if (a == Cls::ZWJ) base = Cls::ZWJ;
            continue;
        }
        soft[i] = mayBreak(beforeSpaces, base, a);
        base = a;
        // Spaces leave it alone, so in "( a" the letter is still tested against the bracket and
        // LB14 refuses the break.
        if (a != Cls::SP) beforeSpaces = a;
    }
    return soft;
}

} // namespace engine
