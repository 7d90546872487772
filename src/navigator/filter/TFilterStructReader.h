#pragma once
#include <QString>
#include <QStringList>

#include <vector>

class TFilterTree;
class TFilterTreeItem;

// Rebuilds a filter tree from its structure text, line by line: "#P.op" a condition
// under row P, "*P.connector" a group, "+K.text" an element of the condition before.
class TFilterStructReader
{
public:
    TFilterStructReader(TFilterTree &Tree, QStringList *Problems);
    void Read(const QString &Text);

private:
    void ReadLine(const QString &Line);
    TFilterTreeItem *ParentAt(const QString &Line, QString &Text);
    void AddElement(const QString &Line);
    void Finish();
    void Problem(const QString &What);

    TFilterTree &FTree;
    QStringList *FProblems;
    std::vector<TFilterTreeItem *> FRows;
    TFilterTreeItem *FPending = nullptr;
    QString FPendingOperator;
    int FLine = 0;
};
