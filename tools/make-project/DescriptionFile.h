#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The readable description a project is made from: sections "[kind argument]" holding
// "key = value" entries (a key may repeat) and bare lines. "#" starts a comment line.
// In values, "\r\n" and "\n" stand for line breaks and "\t" for a tab.
struct TDescriptionSection
{
    QString Kind;
    QString Argument;
    QList<QPair<QString, QString>> Entries;
    QStringList Lines;
    int LineNumber = 0;

    QString Value(const QString &Key, const QString &Default = QString()) const;
    QStringList Values(const QString &Key) const;
};

class DescriptionFile
{
public:
    // Raises std::runtime_error naming the file and line on a malformed line.
    static QList<TDescriptionSection> Read(const QString &FileName);
    static QList<TDescriptionSection> Parse(const QString &Text, const QString &Origin);
    static QString Unescape(const QString &Value);
};
