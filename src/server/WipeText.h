#pragma once
#include <QString>

// Overwrites a secret's characters before letting it go, so it does not linger in
// freed memory. A text still shared with its owner is only let go: the owner wipes it.
inline void WipeText(QString &Text)
{
    if (Text.isDetached())
        Text.fill(QChar(u'\0'));
    Text.clear();
}
