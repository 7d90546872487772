#pragma once
#include "TValueList.h"

#include <QDateTime>
#include <QStringList>

// The process-wide settings (Software\Halvo\korvane\config): loaded once at start,
// every change written through at once, the whole list written again at the end.
// Typed access converts on every call; nothing is cached in typed form.
class TSConf : public TValueList
{
public:
    TSConf();
    // A settings list on the given key of the given store (null: Registry::Instance()),
    // set up as the program's instance is: live write-through, loaded from the key.
    TSConf(Registry *store, const QString &key);

    QString GetValue(const QString &name, QString &value, const QString &def);
    QString GetValue(const QString &name, const QString &def);
    QString GetValue(const QString &name, const char *def) { return GetValue(name, QString::fromUtf8(def)); }
    bool GetValue(const QString &name, bool &value, bool def);
    bool GetValue(const QString &name, bool def);
    int GetValue(const QString &name, int &value, int def);
    int GetValue(const QString &name, int def);
    double GetValue(const QString &name, double &value, double def);
    double GetValue(const QString &name, double def);
    QDateTime GetValue(const QString &name, QDateTime &value, const QDateTime &def);
    QDateTime GetValue(const QString &name, const QDateTime &def);
    // Lists: key present → filled from the stored text; absent with a default →
    // a copy of the default; absent without one → left as it was.
    QStringList GetValue(const QString &name, QStringList &value, const QStringList *def);
    QStringList GetValue(const QString &name, const QStringList *def);
    // Fills value in place (merging: stored entries overwrite, others stay); when value
    // is null a new list is made and handed to the caller through it.
    TValueList *GetValue(const QString &name, std::unique_ptr<TValueList> &value, const TValueList *def);
    std::unique_ptr<TValueList> GetValue(const QString &name, const TValueList *def);

    void SetValue(const QString &name, const QString &value);
    void SetValue(const QString &name, const char *value) { SetValue(name, QString::fromUtf8(value)); }
    void SetValue(const QString &name, bool value);
    void SetValue(const QString &name, int value);
    void SetValue(const QString &name, double value);
    void SetValue(const QString &name, const QDateTime &value);
    void SetValue(const QString &name, const QStringList &value);
    void SetValue(const QString &name, const TValueList &value);

    // The program-wide instance; created on first use (main creates it before any window).
    static TSConf &Instance();
    // Writes every entry once more; called at the end of the process.
    void SaveAll();

    // The text forms of the typed values (the user's locale as the program finds it).
    static QString RealToText(double value);
    static bool TextToReal(const QString &text, double &value);
    static QString DateTimeToText(const QDateTime &value);
    static bool TextToDateTime(const QString &text, QDateTime &value);
};

// The product key under HKEY_CURRENT_USER and its sub-keys.
inline const QString kProductKey = QStringLiteral("Software\\Halvo\\korvane");
inline const QString kConfigKey = QStringLiteral("Software\\Halvo\\korvane\\config");
inline const QString kToolbarsKey = QStringLiteral("Software\\Halvo\\korvane\\Toolbars");
inline const QString kWndPosKey = QStringLiteral("Software\\Halvo\\korvane\\WndPos");
