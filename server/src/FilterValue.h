#pragma once
#include <string>
#include <string_view>

namespace ledger {

// A value inside a filter: absent (NULL), text or number.
struct TFilterValue
{
    enum TKind { fvNull, fvText, fvNumber } kind = fvNull;
    std::string text;
    double number = 0;

    static TFilterValue Null() { return {}; }
    static TFilterValue Text(std::string text) { return {fvText, std::move(text), 0}; }
    static TFilterValue Number(double n) { return {fvNumber, {}, n}; }
    static TFilterValue Bool(bool b) { return Number(b ? 1 : 0); }

    bool IsNull() const { return kind == fvNull; }
    // The number a text starts with ("12abc" is 12, "abc" is 0).
    double AsNumber() const;
    std::string AsText() const;
    // A text is true when it is not empty and not the number 0.
    bool IsTrue() const;
};

// Three-way comparison of two non-null values: numbers as numbers, a number
// and a text that is wholly a number as numbers, everything else as text
// without regard to letter case (Latin and Cyrillic).
int CompareValues(const TFilterValue &a, const TFilterValue &b);

// Text with Latin and Cyrillic capitals turned to small letters.
std::string FoldCase(std::string_view text);
// SQL "like": "%" any run, "_" one character, "\" takes the next literally.
// Letter case is ignored. Linear in practice: no exponential backtracking.
bool LikeMatch(std::string_view text, std::string_view pattern);
// The four-character sound code of a text (Latin letters only).
std::string Soundex(std::string_view text);

} // namespace ledger
