#pragma once
#include <QByteArray>
#include <QString>

// The original program ran on Russian Windows: its 8-bit texts are windows-1251
// (the ANSI code page) and its console output cp866 (the OEM code page).
namespace AnsiCodec {

QString FromAnsi(const QByteArray &bytes);
QByteArray ToAnsi(const QString &text);
QString FromOem(const QByteArray &bytes);
QByteArray ToOem(const QString &text);

} // namespace AnsiCodec
