#pragma once
#include <QString>

#include <vector>

// How a directory attribute's values read as text. The directory protocol carries no
// types, so each attribute's syntax is fixed here as the directory's schema has it.
enum TDirectorySyntax {
    tdsText,     // text as stored (names, numbers kept as typed, distinguished names)
    tdsInteger,  // a 32-bit integer, shown in decimal
    tdsBoolean,  // TRUE/FALSE, shown as 1/0
    tdsTime,     // a generalized time, shown as the date and time it names
    tdsOctets,   // bytes, shown as hexadecimal pairs joined by "-"
    tdsFileTime, // a large integer counting 100 ns since 1601 (UTC), shown in local time
};

// The directory attributes the program reads for every user account, in the order
// the key table and the directory query use them, with the descriptions users see.
struct TDirectoryAttribute
{
    QString Name;
    QString Description;
    TDirectorySyntax Syntax = tdsText;
    bool MultiValued = false; // values joined by CR LF, also kept under the bare name
};

const std::vector<TDirectoryAttribute> &DirectoryAttributes();
