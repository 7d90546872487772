/*
 * Holds the filter editor's rows and turns them into two texts. FilterStr walks the tree through
 * RowText and ChildText to produce the filter expression, skipping groups with no condition under
 * them. StructStr walks it through AppendStructure to the line format that TFilterStructReader
 * reads back in SetStructStr. The edits that add, delete or reshape a row call
 * RemoveFirstConnectors on the parent, so its first child loses a leading connector element.
 */
#include "TFilterTree.h"

#include "TFilterMenus.h"
#include "TFilterOperand.h"
#include "TFilterShapes.h"
#include "TFilterStructReader.h"

namespace {

// A condition counts; a group counts only if some condition lies below it at any depth.
bool HasContent(const TFilterTreeItem &Row)
{
    if (Row.Kind() == TFilterTreeItem::rkCondition)
        return true;
    for (const auto &child : Row.Children())
        if (HasContent(*child))
            return true;
    return false;
}

QString RowText(const TFilterTreeItem &Row);

// A child's part of its parent's text. Groups without any condition give nothing, as
// they restrict nothing; the first part then goes without a connector.
QString ChildText(const TFilterTreeItem &Child, bool First)
{
    // For the first child with content, the connector is left out of the text even if the row
    // still has one.
    const bool connector = Child.HasConnector() && !First;
    // RowText already adds parentheses, so a group gives its connector followed by "((...))".
    if (Child.Kind() == TFilterTreeItem::rkGroup)
        return (connector ? Child.FFilter.first().Text : QString()) + QLatin1Char('(') + RowText(Child) +
               QLatin1Char(')');
    QString text;
    for (const TFilterItem &item : Child.FFilter) {
        switch (item.Editor) {
        // The connector wraps the whole condition: "or(" here and ")" at the end.
        case eConector:
            if (connector)
                text += item.Text + QLatin1Char('(');
            break;
        case eMainFunction:
        case eModificator:
            text += item.Text;
            break;
        case eOperand:
            text += QLatin1Char('(') + FilterOperand::FilterText(item.Text) + QLatin1Char(')');
            break;
        case eConstant:
            text += QLatin1Char(' ') + item.Text + QLatin1Char(' ');
            break;
        // Buttons and other editor kinds add nothing.
        default:
            break;
        }
    }
    // Example, not first: [or, A, =, B] gives "or((A')=(B'))", where A' and B' are the operands
    // passed through FilterOperand::FilterText.
    return connector ? text + QLatin1Char(')') : text;
}

QString RowText(const TFilterTreeItem &Row)
{
    QString text;
    bool first = true;
    for (const auto &child : Row.Children()) {
        // first turns false only after a child that gave text, so empty groups before a child
        // don't cost it its connector.
        if (!HasContent(*child))
            continue;
        text += ChildText(*child, first);
        first = false;
    }
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// Position numbers rows in preorder with the root at 0, the order in which the reader pushes rows
// into FRows, and each line names its parent by that number. Example: a condition and then a group
// under the root, with one condition in the group, give "#0.=", "*0.and" and "#2.=", since the
// group is row 2.
void AppendStructure(const TFilterTreeItem &Row, int &Position, QString &Out)
{
    const int parent = Position;
    for (const auto &child : Row.Children()) {
        ++Position;
        const QString connector = child->HasConnector() ? child->FFilter.first().Text : QString();
        if (child->Kind() == TFilterTreeItem::rkGroup) {
            // Empty groups too: read back they give the same empty group.
            Out += QStringLiteral("*%1.%2\r\n").arg(parent).arg(connector);
            AppendStructure(*child, Position, Out);
            continue;
        }
        const TFilterItem *op = child->Operator();
        // A condition without an operator element is written as "=".
        Out += QStringLiteral("#%1.%2\r\n").arg(parent).arg(op ? op->Text : QStringLiteral("="));
        // Buttons are not written; each element written becomes "+kind.text".
        for (const TFilterItem &item : child->FFilter)
            if (item.Editor == eOperand || item.Editor == eModificator || item.Editor == eConector ||
                item.Editor == eConstant)
                Out += QStringLiteral("+%1.%2\r\n").arg(int(item.Editor)).arg(item.Text);
    }
}

bool HasRow(const TFilterTreeItem &Row, const TFilterTreeItem *Wanted)
{
    if (&Row == Wanted)
        return true;
    for (const auto &child : Row.Children())
        if (HasRow(*child, Wanted))
            return true;
    return false;
}

int CountRows(const TFilterTreeItem &Row)
{
    // Counts the row itself, so a tree with no rows under the root gives 1.
    int n = 1;
    for (const auto &child : Row.Children())
        n += CountRows(*child);
    return n;
}

} // namespace

TFilterTree::TFilterTree() : FRoot(TFilterTreeItem::rkRoot, nullptr)
{
    FRoot.FFilter = FilterShapes::RootRow();
}

void TFilterTree::ClearFilter()
{
    // Removing the root's children one by one frees their subtrees; the root's own elements stay.
    while (!FRoot.Children().empty())
        FRoot.RemoveChild(FRoot.Children().back().get());
}

TFilterTreeItem *TFilterTree::AddCondition(TFilterTreeItem *Parent)
{
    TFilterTreeItem *row = Parent->AddChild(TFilterTreeItem::rkCondition);
    // Dereferenced unchecked, so "=" must be an operator of the menu.
    row->FFilter = *FilterShapes::ApplyOperator({}, QStringLiteral("="));
    // The new row goes last, so this only changes it when it is the parent's only child.
    RemoveFirstConnectors(Parent);
    return row;
}

TFilterTreeItem *TFilterTree::AddGroup(TFilterTreeItem *Parent)
{
    TFilterTreeItem *row = Parent->AddChild(TFilterTreeItem::rkGroup);
    row->FFilter = FilterShapes::GroupRow();
    RemoveFirstConnectors(Parent);
    return row;
}

void TFilterTree::DeleteRow(TFilterTreeItem *Row)
{
    TFilterTreeItem *parent = Row->Parent();
    // The root has no parent and is never deleted.
    if (!parent)
        return;
    parent->RemoveChild(Row);
    RemoveFirstConnectors(parent);
}

bool TFilterTree::ApplyOperator(TFilterTreeItem *Row, const QString &OperatorText)
{
    std::optional<QList<TFilterItem>> shaped = FilterShapes::ApplyOperator(Row->FFilter, OperatorText);
    if (!shaped)
        return false;
    Row->FFilter = *shaped;
    // The new shape may carry a connector again, which a first child must not keep.
    if (Row->Parent())
        RemoveFirstConnectors(Row->Parent());
    return true;
}

bool TFilterTree::SetChoice(TFilterTreeItem *Row, int Element, const QString &Text)
{
    if (Element < 0 || Element >= Row->FFilter.size())
        return false;
    TFilterItem &item = Row->FFilter[Element];
    // Only connector and function elements take a menu text; any other element refuses.
    const bool ok = item.Editor == eConector ? FilterMenus::IsConnector(Text)
                    : item.Editor == eModificator ? FilterMenus::IsFunction(Text)
                                                  : false;
    if (ok)
        item.Text = Text;
    return ok;
}

QString TFilterTree::SetOperand(TFilterTreeItem *Row, int Element, const QString &Text)
{
    // An index that is out of range or not an operand gets a refusal text.
    if (Element < 0 || Element >= Row->FFilter.size() || Row->FFilter.at(Element).Editor != eOperand)
        return QStringLiteral("Нет такого значения");
    QString refusal = FilterOperand::Refusal(Text);
    // FilterOperand::Refusal returns empty when the text is acceptable; only then is it stored.
    if (refusal.isEmpty())
        Row->FFilter[Element].Text = Text;
    return refusal;
}

void TFilterTree::AddSetElement(TFilterTreeItem *Row)
{
    for (int i = 0; i < Row->FFilter.size(); ++i)
        if (Row->FFilter.at(i).Editor == eAddToSetButton) {
            const QList<TFilterItem> member = FilterShapes::SetElement();
            // Inserting at i + k keeps the member's elements in order ahead of the first add
            // button; with no add button nothing changes.
            for (int k = 0; k < member.size(); ++k)
                Row->FFilter.insert(i + k, member.at(k));
            return;
        }
}

void TFilterTree::DeleteSetElement(TFilterTreeItem *Row, int Button)
{
    // Button must be a delete button right after its operand and not the last element. Example:
    // [.., A, delete, add] with Button at the delete button removes A and that button.
    if (Button < 1 || Button >= Row->FFilter.size() - 1 || Row->FFilter.at(Button).Editor != eDeleteButton ||
        Row->FFilter.at(Button - 1).Editor != eOperand)
        return;
    Row->FFilter.remove(Button - 1, 2);
}

void TFilterTree::RemoveFirstConnectors(TFilterTreeItem *Row)
{
    // Only the first child's leading element is dropped, one per call.
    if (!Row->Children().empty() && Row->Children().front()->HasConnector())
        Row->Children().front()->FFilter.removeFirst();
}

QString TFilterTree::FilterStr() const
{
    // A tree without any condition restricts nothing.
    if (!HasContent(FRoot))
        return QStringLiteral("(true)");
    return RowText(FRoot);
}

QString TFilterTree::StructStr() const
{
    QString out;
    int position = 0;
    AppendStructure(FRoot, position, out);
    return out;
}

void TFilterTree::SetStructStr(const QString &Text, QStringList *Problems)
{
    // Cleared first so the reader starts from a root with no children.
    ClearFilter();
    TFilterStructReader reader(*this, Problems);
    reader.Read(Text);
}

int TFilterTree::RowCount() const
{
    return CountRows(FRoot);
}

bool TFilterTree::Contains(const TFilterTreeItem *Row) const
{
    return HasRow(FRoot, Row);
}
