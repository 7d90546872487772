/*
 * Gives filter values their number, text and truth readings, and supplies the text operations
 * filters need: case folding, SQL-style LIKE matching and a sound code. Text is decoded from UTF-8
 * to code points, Latin and Cyrillic capitals are folded to small letters, and the result is
 * encoded back, so folded strings can be compared byte by byte. CompareValues and LikeMatch both
 * fold first, so texts that differ only in those letters' case compare equal and match alike.
 */
#include "FilterValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ledger {

namespace {

// Decodes UTF-8 into code points; a bad byte stands for itself.
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra == 0 || i + size_t(extra) >= text.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        char32_t cp = c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // On a bad continuation byte only the lead byte is taken, and decoding resumes at the very
        // next byte instead of skipping the whole claimed sequence.
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Example: 'Q' (0x51) becomes 0x71, Cyrillic 0x416 becomes 0x436 and 0x401 becomes 0x451; any
// other code point is returned unchanged.
char32_t FoldPoint(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// True only when the text is one finite number up to trailing spaces: "12 " gives 12, while
// "12abc" and "inf" fail, and a text over 64 bytes never counts as a number.
bool WhollyNumber(const std::string &text, double &out)
{
    if (text.empty() || text.size() > 64)
        return false;
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    while (end && *end == ' ')
        ++end;
    return end && *end == '\0' && std::isfinite(out);
}

} // namespace

double TFilterValue::AsNumber() const
{
    if (kind == fvNumber)
        return number;
    if (kind == fvNull)
        return 0;
    // Only the first 64 bytes are parsed, and a non-finite result reads as 0.
    std::string head = text.substr(0, 64);
    double value = std::strtod(head.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

std::string TFilterValue::AsText() const
{
    if (kind == fvText)
        return text;
    if (kind == fvNull)
        return {};
    // Whole numbers under 1e15 in magnitude print without a fraction, so 3.0 gives "3"; other
    // numbers keep 15 significant digits.
    if (std::floor(number) == number && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", number);
    return buf;
}

bool TFilterValue::IsTrue() const
{
    if (kind == fvNull)
        return false;
    if (kind == fvNumber)
        return number != 0;
    double n = 0;
    // Texts such as "0" and "0.0" are false because they parse wholly as zero; "abc" and "0abc"
    // are true.
    return !text.empty() && !(WhollyNumber(text, n) && n == 0);
}

int CompareValues(const TFilterValue &a, const TFilterValue &b)
{
    double x = 0, y = 0;
    // At least one side must really be a number: the number 10 against the text "9" compares as
    // numbers, but the texts "10" and "9" compare as text, where "10" sorts first.
    bool numeric = (a.kind == TFilterValue::fvNumber || WhollyNumber(a.text, x)) &&
                   (b.kind == TFilterValue::fvNumber || WhollyNumber(b.text, y)) &&
                   (a.kind == TFilterValue::fvNumber || b.kind == TFilterValue::fvNumber);
    if (numeric) {
        x = a.kind == TFilterValue::fvNumber ? a.number : x;
        y = b.kind == TFilterValue::fvNumber ? b.number : y;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    int c = FoldCase(a.AsText()).compare(FoldCase(b.AsText()));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string FoldCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : CodePoints(text))
        AppendUtf8(out, FoldPoint(c));
    return out;
}

bool LikeMatch(std::string_view textIn, std::string_view patternIn)
{
    std::vector<char32_t> text = CodePoints(FoldCase(textIn));
    // The pattern as code points, with escaped characters marked literal.
    struct TUnit
    {
        char32_t c;
        bool literal;
    };
    std::vector<TUnit> pattern;
    std::vector<char32_t> raw = CodePoints(FoldCase(patternIn));
    for (size_t i = 0; i < raw.size(); ++i) {
        // Folding runs before escapes are read, so an escaped letter still ignores case; a
        // trailing backslash stays an ordinary character and matches a backslash in the text.
        if (raw[i] == '\\' && i + 1 < raw.size())
            pattern.push_back({raw[++i], true});
        else
            pattern.push_back({raw[i], false});
    }
    // Greedy matching with one remembered "%": each text position is retried
    // at most once per "%", so the work stays within text x pattern.
    size_t t = 0, p = 0, starP = SIZE_MAX, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && !pattern[p].literal && pattern[p].c == '%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && ((!pattern[p].literal && pattern[p].c == '_') || pattern[p].c == text[t])) {
            ++p;
            ++t;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing unescaped "%" may match nothing, so "ab%" matches "ab".
    while (p < pattern.size() && !pattern[p].literal && pattern[p].c == '%')
        ++p;
    return p == pattern.size();
}

std::string Soundex(std::string_view text)
{
    static const char codes[] = "01230120022455012623010202"; // a..z
    std::string out;
    char last = 0;
    for (char ch : text) {
        char c = (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch;
        if (c < 'a' || c > 'z')
            continue;
        char code = codes[c - 'a'];
        if (out.empty()) {
            out += char(c - 32);
            last = code;
            continue;
        }
        if (code != '0' && code != last)
            out += code;
        // "h" and "w" leave last unchanged, so equal codes on both sides of them are written once;
        // a letter coded '0' resets last, so the same code after it is written again.
        if (c != 'h' && c != 'w')
            last = code;
    }
    // A text with no Latin letters gives an empty string rather than padding.
    if (out.empty())
        return out;
    while (out.size() < 4)
        out += '0';
    return out;
}

} // namespace ledger
