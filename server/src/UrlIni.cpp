/*
 * Reads and writes the server's text formats: URL-encoded INI lines of name=value pairs, comma
 * text string lists, and CR/LF line lists. ParseUrlIni runs SplitLines, splits each line at its
 * first '=', decodes the value with UrlDecodeValue and stores it through SetPair; BuildUrlIni
 * reverses this with UrlEncodeValue. Name lookups go through EqualsNoCase, which folds ASCII
 * letters only.
 */
#include "UrlIni.h"

namespace ledger {

namespace {

bool IsPlainByte(unsigned char c)
{
    // Only ASCII letters, digits and '_' pass unchanged, so for example '-' goes out as %2D and
    // '.' as %2E.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string UrlEncodeValue(std::string_view value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        if (IsPlainByte(c)) {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool UrlDecodeValue(std::string_view raw, std::string &out)
{
    out.clear();
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // For "ab%4" the '%' sits at i=2 and 2+2 is not below the size 4, so the result is
            // "ab" and true.
            if (i + 2 >= raw.size())
                return true; // fewer than two characters follow: the value ends here
            int hi = HexDigit(raw[i + 1]), lo = HexDigit(raw[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            // "%3D" gives 3*16+13 = 61, the '=' byte; a literal '+' must come as %2B, since a bare
            // '+' is a blank.
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

std::string BuildUrlIni(const TPairs &pairs)
{
    std::string out;
    for (const auto &[name, value] : pairs) {
        out += name;
        out += '=';
        out += UrlEncodeValue(value);
        out += "\r\n";
    }
    return out;
}

bool ParseUrlIni(std::string_view text, TPairs &out)
{
    for (const std::string &line : SplitLines(text)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value;
        // The value is decoded before the name is checked, so a bad escape fails the parse even on
        // a line with an empty name, and out keeps the pairs from earlier lines.
        if (!UrlDecodeValue(std::string_view(line).substr(eq + 1), value))
            return false;
        // Only the first '=' splits, so "a=b=c" yields name "a" and value "b=c".
        std::string name = line.substr(0, eq);
        if (name.empty())
            continue;
        // out is not cleared first, so pairs already in it are merged with the parsed ones.
        SetPair(out, name, value);
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

const std::string *FindPair(const TPairs &pairs, std::string_view name)
{
    // The later of two equal names wins, as in the client's own list.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (EqualsNoCase(it->first, name))
            return &it->second;
    return nullptr;
}

void SetPair(TPairs &pairs, const std::string &name, const std::string &value)
{
    // Only the first case-insensitive match is updated, and it keeps its position; an unknown name
    // is appended at the end.
    for (auto &pair : pairs)
        if (EqualsNoCase(pair.first, name)) {
            pair.second = value;
            return;
        }
    pairs.emplace_back(name, value);
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Each CR, LF or CR LF ends a line: "a\r\n\nb" yields "a", "" and "b".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string> &items)
{
    std::string out;
    for (const auto &item : items) {
        out += item;
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> ParseCommaText(std::string_view text)
{
    std::vector<std::string> items;
    size_t i = 0;
    auto skipBlanks = [&] {
        // Bytes 1 to 32 count as blanks; NUL and bytes from 0x80 up do not.
        while (i < text.size() && text[i] >= 1 && text[i] <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            // Inside quotes, a doubled quote yields one quote and a single quote closes the item;
            // an unclosed quote runs to the end of the text.
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item ends at a blank as well as at a comma, so "a b" parses as two
            // items, "a" and "b".
            while (i < text.size() && (unsigned char)text[i] > ' ' && text[i] != ',')
                item += text[i++];
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            // A comma that is the very last byte adds an empty item, so "a," gives "a" and "",
            // while "a, " gives only "a".
            if (i + 1 == text.size())
                items.emplace_back();
            ++i;
            skipBlanks();
        }
    }
    return items;
}

std::string BuildCommaText(const std::vector<std::string> &items)
{
    std::string out;
    for (size_t n = 0; n < items.size(); ++n) {
        if (n)
            out += ',';
        const std::string &item = items[n];
        // Empty items are quoted because a lone unquoted empty item would parse back as no items
        // at all.
        bool quote = item.empty();
        for (unsigned char c : item)
            if (c <= ' ' || c == ',' || c == '"')
                quote = true;
        if (!quote) {
            out += item;
            continue;
        }
        out += '"';
        for (char c : item) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

std::string Trim(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

} // namespace ledger
