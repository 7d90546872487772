/*
 * ParseCsv is one pass over the bytes with a quoted flag. The `any` flag records whether the
 * current line has seen a quote, comma or character, so blank lines yield no row while a line of
 * just "," still yields two empty fields. CsvLine writes the reverse form and quotes only fields
 * holding a comma, quote, CR or LF.
 */
#include "CsvTable.h"

namespace ledger {

bool ParseCsv(std::string_view text, std::vector<TCsvRow> &rows, std::string &error)
{
    // A leading UTF-8 byte order mark is dropped so it does not join the first field.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    TCsvRow row;
    std::string field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += '"', ++i;
            else
                quoted = false;
            continue;
        }
        if (c == '"') {
            // A quote opens quoting anywhere in a field: a"b,c"d parses as the one field ab,cd.
            quoted = any = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, not as an end followed by an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            if (any || !field.empty()) {
                row.push_back(std::move(field));
                rows.push_back(std::move(row));
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Rows completed before the open quote stay in `rows`.
    if (quoted) {
        error = "a quoted field is not closed";
        return false;
    }
    // The last line needs no line end to be kept.
    if (any || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return true;
}

std::string CsvLine(const TCsvRow &row)
{
    std::string out;
    for (size_t n = 0; n < row.size(); ++n) {
        if (n)
            out += ',';
        const std::string &field = row[n];
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            out += field;
            continue;
        }
        out += '"';
        for (char c : field) {
            // Quotes are doubled, so a"b is written as "a""b".
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out + "\r\n";
}

} // namespace ledger
