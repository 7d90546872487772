#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ledger {

// An ordered list of name/value pairs: the shape of every request field list,
// reply payload and inventory record on the wire.
using TPairs = std::vector<std::pair<std::string, std::string>>;

// Value encoding of the URL-encoded INI text: letters, digits and "_" stay,
// a blank becomes "+", every other byte "%XX".
std::string UrlEncodeValue(std::string_view value);
// Decodes "%XX" and "+"; a "%" without two characters after it ends the value.
// Returns false on a "%" followed by two characters that are not hex digits.
bool UrlDecodeValue(std::string_view raw, std::string &out);

// One "name=value" line per pair, each ended by CR LF.
std::string BuildUrlIni(const TPairs &pairs);
// Lines without "=" are skipped; a later name replaces an earlier one (names
// compared without regard to ASCII case). Returns false on a bad escape.
bool ParseUrlIni(std::string_view text, TPairs &out);

// Case-insensitive lookup in a pair list; nullptr when absent.
const std::string *FindPair(const TPairs &pairs, std::string_view name);
void SetPair(TPairs &pairs, const std::string &name, const std::string &value);

bool EqualsNoCase(std::string_view a, std::string_view b);

// Splits at CR LF, CR or LF; the last empty piece after a final line end is dropped.
std::vector<std::string> SplitLines(std::string_view text);
// Each item followed by CR LF.
std::string JoinLines(const std::vector<std::string> &items);
// The comma text of a string list: items separated by ",", items holding a
// blank, a comma or a quote are quoted, quotes inside doubled.
std::vector<std::string> ParseCommaText(std::string_view text);
std::string BuildCommaText(const std::vector<std::string> &items);

std::string Trim(std::string_view text);

} // namespace ledger
