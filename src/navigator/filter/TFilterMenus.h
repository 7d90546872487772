#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The fixed choices of the filter editor's menus: what the user sees and the text
// each choice puts into the filter.
namespace FilterMenus {

struct TChoice
{
    QString Caption;
    QString Text;
};

struct TFunctionGroup
{
    QString Caption;
    QStringList Functions;
};

const QList<TChoice> &Operators();
const QList<TChoice> &Connectors();
const QList<TFunctionGroup> &Functions();
QString NoFunctionCaption();

// Whether a text read back from a stored structure is one the menus could have put there.
bool IsOperator(const QString &Text);
bool IsConnector(const QString &Text);
bool IsFunction(const QString &Text); // the empty text (no function) counts

} // namespace FilterMenus
