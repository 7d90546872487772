#pragma once
#include <QString>

#include <vector>

// The directory attributes the program reads for every user account, in the order
// the key table and the directory query use them, with the descriptions users see.
struct TDirectoryAttribute
{
    QString Name;
    QString Description;
};

const std::vector<TDirectoryAttribute> &DirectoryAttributes();
