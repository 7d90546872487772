/*
 * Converts a map row to and from its property text, checks the GUID syntax and tests rights lists.
 * Building and parsing both go through the URL-INI helpers with the same eleven keys, and
 * ForceToAll travels as "1" or "0".
 */
#include "MapProps.h"

#include <cctype>

namespace ledger {

std::string BuildMapPropText(const TMapRow &row)
{
    return BuildUrlIni({{"GUID", row.guid},
                        {"Title", row.title},
                        {"Description", row.description},
                        {"Owner", row.owner},
                        {"EditTimeStamp", row.editStamp},
                        {"Res", row.res},
                        {"CanRead", row.canRead},
                        {"CanWrite", row.canWrite},
                        {"FullRights", row.fullRights},
                        {"ChangeTime", row.changeTime},
                        {"ForceToAll", row.forceToAll ? "1" : "0"}});
}

bool ParseMapPropText(std::string_view text, TMapRow &row)
{
    TPairs pairs;
    if (!ParseUrlIni(text, pairs))
        return false;
    auto get = [&](const char *key) {
        const std::string *value = FindPair(pairs, key);
        return value ? *value : std::string();
    };
    row.guid = get("GUID");
    row.title = get("Title");
    row.description = get("Description");
    row.owner = get("Owner");
    row.editStamp = get("EditTimeStamp");
    row.res = get("Res");
    row.canRead = get("CanRead");
    row.canWrite = get("CanWrite");
    row.fullRights = get("FullRights");
    row.changeTime = get("ChangeTime");
    // Any value but exactly "1", a missing key included, reads as false.
    row.forceToAll = get("ForceToAll") == "1";
    return true;
}

bool IsGuid(std::string_view text)
{
    // Checks the length and braces first, so the loop may index positions 1 to 36 without a bound
    // check.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return false;
    for (size_t i = 1; i < 37; ++i) {
        // With the opening brace at 0, positions 9, 14, 19 and 24 are the dashes of the 8-4-4-4-12
        // layout, and every other inner position must be a hex digit.
        bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

bool ListAdmits(const std::string &list, const std::string &login)
{
    for (const std::string &line : SplitLines(list)) {
        std::string item = Trim(line);
        // Items are trimmed; "~All~" must match exactly, while a login matches without regard to
        // case.
        if (item == "~All~" || EqualsNoCase(item, login))
            return true;
    }
    return false;
}

} // namespace ledger
