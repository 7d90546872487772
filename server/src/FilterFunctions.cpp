/*
 * The filter language's built-in functions. Each takes already evaluated argument values and
 * returns one TFilterValue. FindFunction finds an entry of kFunctions by name, ignoring case. Most
 * functions return null when any argument is null. Text results pass through Text, which caps them
 * at 1 MiB. Positions given to insert, substr and locate count UTF-8 characters from 1.
 */
#include "FilterFunctions.h"

#include "UrlIni.h"

#include <cmath>
#include <cstdio>

namespace ledger {

namespace {

using TArgs = std::vector<TFilterValue>;

constexpr size_t kMaxResult = 1u << 20;

bool AnyNull(const TArgs &a)
{
    for (const TFilterValue &v : a)
        if (v.IsNull())
            return true;
    return false;
}

// An oversized result throws TFilterError instead of being truncated.
TFilterValue Text(std::string text)
{
    if (text.size() > kMaxResult)
        throw TFilterError("a function result is longer than 1 MiB");
    return TFilterValue::Text(std::move(text));
}

// Byte offsets of the UTF-8 characters of a text, and its end.
std::vector<size_t> CharStarts(const std::string &s)
{
    std::vector<size_t> starts;
    // UTF-8 continuation bytes (10xxxxxx) start no character: "aé" (61 C3 A9) gives starts {0, 1,
    // 3}.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// Characters [from, from + count) of a text, 0-based, clamped.
std::string Chars(const std::string &s, long long from, long long count)
{
    std::vector<size_t> starts = CharStarts(s);
    long long total = (long long)starts.size() - 1;
    if (from < 0 || from >= total || count <= 0)
        return {};
    // Inner min keeps from + count from overflowing. For "héllo", from 1 with count 10 gives to =
    // 5, i.e. "éllo".
    long long to = std::min(total, from + std::min(count, total));
    return s.substr(starts[size_t(from)], starts[size_t(to)] - starts[size_t(from)]);
}

long long CharCount(const std::string &s)
{
    return (long long)CharStarts(s).size() - 1;
}

// Clamped to ±1e12 so llround and later position sums stay in range.
long long Int(const TFilterValue &v)
{
    double d = v.AsNumber();
    if (d > 1e12)
        return 1000000000000LL;
    if (d < -1e12)
        return -1000000000000LL;
    return (long long)std::llround(d);
}

// Applies a one-argument math function, with null in giving null out.
template <double (*F)(double)> TFilterValue Math(const TArgs &a)
{
    return a[0].IsNull() ? TFilterValue::Null() : TFilterValue::Number(F(a[0].AsNumber()));
}

TFilterValue Abs(const TArgs &a) { return Math<std::fabs>(a); }
TFilterValue Cos(const TArgs &a) { return Math<std::cos>(a); }
TFilterValue Sin(const TArgs &a) { return Math<std::sin>(a); }
TFilterValue Tan(const TArgs &a) { return Math<std::tan>(a); }
TFilterValue Exp(const TArgs &a) { return Math<std::exp>(a); }

TFilterValue Pow(const TArgs &a)
{
    return AnyNull(a) ? TFilterValue::Null() : TFilterValue::Number(std::pow(a[0].AsNumber(), a[1].AsNumber()));
}

// Over one record an aggregate sees one value.
TFilterValue Same(const TArgs &a) { return a[0]; }
// Over one record, avg and sum are the value itself as a number.
TFilterValue Numeric(const TArgs &a)
{
    return a[0].IsNull() ? TFilterValue::Null() : TFilterValue::Number(a[0].AsNumber());
}
TFilterValue Count(const TArgs &a) { return TFilterValue::Number(a[0].IsNull() ? 0 : 1); }

TFilterValue Ascii(const TArgs &a)
{
    if (a[0].IsNull())
        return TFilterValue::Null();
    std::string s = a[0].AsText();
    // Reads the first byte, not the first character: "é" gives 195.
    return TFilterValue::Number(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

TFilterValue Concat(const TArgs &a)
{
    if (AnyNull(a))
        return TFilterValue::Null();
    std::string out;
    for (const TFilterValue &v : a) {
        out += v.AsText();
        // Appending stops once past the cap, and Text then throws.
        if (out.size() > kMaxResult)
            break;
    }
    return Text(std::move(out));
}

TFilterValue Format(const TArgs &a)
{
    if (AnyNull(a))
        return TFilterValue::Null();
    // Places are clamped to 0–30. The 400-byte buffer holds %.30f of any double, at most about 341
    // characters.
    long long places = std::max(0LL, std::min(30LL, Int(a[1])));
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", int(places), a[0].AsNumber());
    std::string digits = buf, out;
    size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot), frac = dot == std::string::npos ? "" : digits.substr(dot);
    bool negative = !whole.empty() && whole[0] == '-';
    if (negative)
        whole.erase(0, 1);
    for (size_t i = 0; i < whole.size(); ++i) {
        // For "1234567" commas go before i = 1 and i = 4, giving "1,234,567".
        if (i && (whole.size() - i) % 3 == 0)
            out += ',';
        out += whole[i];
    }
    return Text((negative ? "-" : "") + out + frac);
}

TFilterValue Insert(const TArgs &a)
{
    if (AnyNull(a))
        return TFilterValue::Null();
    std::string s = a[0].AsText();
    long long pos = Int(a[1]), len = Int(a[2]), total = CharCount(s);
    // A position outside the text returns it unchanged. A negative or too large length replaces
    // the rest. For insert("abcdef", 2, 3, "XY"), the result is "a" + "XY" + "ef".
    if (pos < 1 || pos > total)
        return Text(s);
    if (len < 0 || len > total)
        len = total;
    return Text(Chars(s, 0, pos - 1) + a[3].AsText() + Chars(s, pos - 1 + len, total));
}

TFilterValue Length(const TArgs &a)
{
    // Counts bytes, not characters: "é" has length 2.
    return a[0].IsNull() ? TFilterValue::Null() : TFilterValue::Number(double(a[0].AsText().size()));
}

TFilterValue Replace(const TArgs &a)
{
    if (AnyNull(a))
        return TFilterValue::Null();
    std::string s = a[0].AsText(), from = a[1].AsText(), to = a[2].AsText(), out;
    // An empty search text would match at every position, so the text is returned as is.
    if (from.empty())
        return Text(s);
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out += to;
        // Returns early so Text rejects the over-cap result.
        if (out.size() > kMaxResult)
            return Text(std::move(out)); // refused by the cap
    }
    out.append(s, pos, std::string::npos);
    return Text(std::move(out));
}

TFilterValue Substr(const TArgs &a)
{
    if (AnyNull(a))
        return TFilterValue::Null();
    std::string s = a[0].AsText();
    long long total = CharCount(s), pos = Int(a[1]);
    long long len = a.size() > 2 ? Int(a[2]) : total;
    // Positive positions count from 1 and negative ones from the end; 0 maps to the end and gives
    // an empty text. For substr("abcdef", -2), from is 4, giving "ef".
    long long from = pos > 0 ? pos - 1 : pos < 0 ? total + pos : total;
    return Text(Chars(s, from, len));
}

TFilterValue TrimText(const TArgs &a)
{
    if (a[0].IsNull())
        return a[0];
    std::string s = a[0].AsText();
    // Only spaces are trimmed; tabs and line ends stay.
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return Text(b == std::string::npos ? std::string() : s.substr(b, e - b + 1));
}

TFilterValue Locate(const TArgs &a)
{
    if (AnyNull(a))
        return TFilterValue::Null();
    // Both texts are case-folded, so the search ignores case. The start and the result are
    // character positions.
    std::string needle = FoldCase(a[0].AsText()), hay = FoldCase(a[1].AsText());
    long long start = a.size() > 2 ? Int(a[2]) : 1;
    if (start < 1)
        return TFilterValue::Number(0);
    std::vector<size_t> starts = CharStarts(hay);
    if (start - 1 >= (long long)starts.size())
        return TFilterValue::Number(0);
    size_t hit = hay.find(needle, starts[size_t(start - 1)]);
    if (hit == std::string::npos)
        return TFilterValue::Number(0);
    // In "aébc", "b" is found at byte 3. CharCount("aé") is 2, so the result is 3.
    return TFilterValue::Number(double(CharCount(hay.substr(0, hit)) + 1));
}

TFilterValue Cast(const TArgs &a)
{
    if (a[0].IsNull())
        return a[0];
    std::string type = FoldCase(a[1].AsText());
    if (type == "char" || type == "binary")
        return Text(a[0].AsText());
    if (type == "decimal")
        return TFilterValue::Number(a[0].AsNumber());
    // Every type other than char, binary and decimal is truncated toward zero.
    return TFilterValue::Number(std::trunc(a[0].AsNumber())); // signed, unsigned, integer
}

const TFunctionInfo kFunctions[] = {
    {"abs", 1, 1, Abs},         {"cos", 1, 1, Cos},         {"sin", 1, 1, Sin},
    {"tan", 1, 1, Tan},         {"exp", 1, 1, Exp},         {"pow", 2, 2, Pow},
    {"avg", 1, 1, Numeric},     {"count", 1, 1, Count},     {"min", 1, 1, Same},
    {"max", 1, 1, Same},        {"sum", 1, 1, Numeric},     {"ascii", 1, 1, Ascii},
    {"concat", 1, 64, Concat},  {"format", 2, 2, Format},   {"insert", 4, 4, Insert},
    {"length", 1, 1, Length},   {"replace", 3, 3, Replace}, {"substr", 2, 3, Substr},
    {"trim", 1, 1, TrimText},   {"locate", 2, 3, Locate},   {"cast", 2, 2, Cast},
    {"convert", 2, 2, Cast},
};

} // namespace

// A linear scan that returns the first entry whose name matches, ignoring case, or nullptr.
const TFunctionInfo *FindFunction(std::string_view name)
{
    for (const TFunctionInfo &info : kFunctions)
        if (EqualsNoCase(info.name, name))
            return &info;
    return nullptr;
}

// Lists the cast type names that Cast distinguishes.
bool IsCastType(std::string_view name)
{
    for (const char *type : {"char", "binary", "decimal", "signed", "unsigned", "integer"})
        if (EqualsNoCase(type, name))
            return true;
    return false;
}

} // namespace ledger
