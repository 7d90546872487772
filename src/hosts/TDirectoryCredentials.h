#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// The bind DN and password the user typed for the directory during this run, held in
// memory only and read by the directory thread at the start of each pass.
class TDirectoryCredentials
{
public:
    struct TLogin
    {
        QString BindDn;
        QByteArray Password;
    };

    static void Hold(const QString &BindDn, const QByteArray &Password);
    // Empty when the user typed nothing this run.
    static TLogin Held();
    // Told (on the caller's thread) whenever new credentials are held.
    static void SetOnHeld(std::function<void()> Handler);
};
