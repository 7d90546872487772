/*
 * Rebuilds a TFilterTree from the structure text that TFilterTree::StructStr writes, one line at a
 * time. FRows holds every row made so far, in order of creation, with the root at index 0. The
 * number in a "#" or "*" line picks its parent by that index. A "#" line only creates a bare
 * condition and remembers its operator. The "+" lines after it append elements, and Finish shapes
 * the condition once the next row line or the end of the text shows those elements are complete;
 * bad input is skipped or replaced and reported through Problem.
 */
#include "TFilterStructReader.h"

#include "TFilterMenus.h"
#include "TFilterShapes.h"
#include "TFilterTree.h"

namespace {

// The number between the mark and the first ".", and the text after that ".".
bool SplitLine(const QString &Line, int &Number, QString &Text)
{
    // The mark sits at index 0, so at least one digit needs the dot at index 2 or later: "#.x" or
    // a line with no dot gives false.
    const qsizetype dot = Line.indexOf(QLatin1Char('.'));
    if (dot < 2)
        return false;
    bool ok = false;
    const QStringView digits = QStringView(Line).mid(1, dot - 1);
    // QChar::isDigit also accepts non-ASCII digits, so only 0-9 pass. Example: "#12.=" gives
    // Number 12 and Text "="; too many digits make toInt fail and ok stays false.
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    Number = digits.toInt(&ok);
    Text = Line.mid(dot + 1);
    return ok;
}

} // namespace

TFilterStructReader::TFilterStructReader(TFilterTree &Tree, QStringList *Problems)
    : FTree(Tree), FProblems(Problems)
{
}

void TFilterStructReader::Read(const QString &Text)
{
    // Position 0 is the root, matching the count StructStr starts from.
    FRows = {FTree.Root()};
    const QStringList lines = Text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        ++FLine;
        // StructStr ends lines with "\r\n", so splitting on "\n" leaves a "\r" to drop.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        ReadLine(line);
    }
    // The last condition has no following row line to finish it.
    Finish();
}

void TFilterStructReader::ReadLine(const QString &Line)
{
    if (Line.startsWith(QLatin1Char('+'))) {
        AddElement(Line);
        return;
    }
    const bool condition = Line.startsWith(QLatin1Char('#'));
    // Blank and unknown lines, such as the empty one after the final line break, are ignored.
    if (!condition && !Line.startsWith(QLatin1Char('*')))
        return;
    // Another row begins, so the previous condition's elements are complete and it can take its
    // shape.
    Finish();
    QString text;
    TFilterTreeItem *parent = ParentAt(Line, text);
    if (!parent)
        return;
    if (condition) {
        // Added bare instead of through AddCondition: the "+" lines fill its elements and Finish
        // gives it its shape.
        FPending = parent->AddChild(TFilterTreeItem::rkCondition);
        FPendingOperator = text;
        // Pushed so later lines count positions the same way StructStr does; ParentAt refuses it
        // as a parent.
        FRows.push_back(FPending);
        return;
    }
    TFilterTreeItem *group = FTree.AddGroup(parent);
    FRows.push_back(group);
    // AddGroup already dropped the connector of a parent's first child, so the text has nowhere to
    // go.
    if (!group->HasConnector())
        return;
    // An unknown connector keeps the one GroupRow gave.
    if (FilterMenus::IsConnector(text))
        group->FFilter.first().Text = text;
    else
        Problem(QStringLiteral("unknown connector \"%1\", \"and\" used").arg(text.left(64)));
}

TFilterTreeItem *TFilterStructReader::ParentAt(const QString &Line, QString &Text)
{
    int position = -1;
    // Only rows already read can be parents. A skipped row is not pushed, and a skipped condition
    // leaves FPending null, so its "+" lines are dropped too.
    if (!SplitLine(Line, position, Text) || position < 0 || position >= int(FRows.size())) {
        Problem(QStringLiteral("no row at the position the line names; the row is skipped"));
        return nullptr;
    }
    TFilterTreeItem *parent = FRows.at(position);
    if (parent->Kind() == TFilterTreeItem::rkCondition) {
        Problem(QStringLiteral("a row under a condition; the row is skipped"));
        return nullptr;
    }
    // The root has depth 0. A parent at kMaxDepth refuses children, and no row is added once FRows
    // holds kMaxRows.
    if (parent->Depth() + 1 > TFilterTree::kMaxDepth || int(FRows.size()) >= TFilterTree::kMaxRows) {
        Problem(QStringLiteral("the filter is nested too deeply or too large; the row is skipped"));
        return nullptr;
    }
    return parent;
}

void TFilterStructReader::AddElement(const QString &Line)
{
    int kind = -1;
    QString text;
    // Elements before any condition, or after a skipped one, are dropped.
    if (!FPending || !SplitLine(Line, kind, text))
        return;
    // kind is the editor kind as an integer, as AppendStructure writes it; other kinds, constants
    // among them, are ignored.
    if (kind == eOperand) {
        FPending->FFilter << FilterShapes::Operand(eoComboFieldAndValue, text);
    } else if (kind == eModificator) {
        if (!FilterMenus::IsFunction(text)) {
            Problem(QStringLiteral("unknown function \"%1\", left out").arg(text.left(64)));
            // The element is still added, empty, so the condition keeps its slot.
            text.clear();
        }
        FPending->FFilter << FilterShapes::Modificator(text);
    } else if (kind == eConector) {
        if (!FilterMenus::IsConnector(text)) {
            Problem(QStringLiteral("unknown connector \"%1\", \"and\" used").arg(text.left(64)));
            text = QStringLiteral("and");
        }
        FPending->FFilter << FilterShapes::Connector(text);
    }
}

void TFilterStructReader::Finish()
{
    if (!FPending)
        return;
    // An unknown operator falls back to "=", and the elements read so far are reshaped under it.
    if (!FTree.ApplyOperator(FPending, FPendingOperator)) {
        Problem(QStringLiteral("unknown operator \"%1\", \"=\" used").arg(FPendingOperator.left(64)));
        FTree.ApplyOperator(FPending, QStringLiteral("="));
    }
    FPending = nullptr;
}

void TFilterStructReader::Problem(const QString &What)
{
    // Without a list, problems are dropped; FLine is the 1-based number of the line being read.
    if (FProblems)
        *FProblems << QStringLiteral("line %1: %2").arg(FLine).arg(What);
}
