/*
 * Builds the element lists of filter rows: the fixed root, group and set-element rows, and a
 * condition row laid out for a chosen operator. ApplyOperator picks a shape for the operator, then
 * fills each operand slot from the row's old elements through TSlots. This way the connector, the
 * operands' text and their functions survive a change of operator wherever the new shape has room
 * for them. A slot with no old operand gets a fresh empty one, and old operands left over are
 * dropped.
 */
#include "TFilterShapes.h"

#include "TFilterMenus.h"

namespace FilterShapes {

namespace {

TFilterItem Button(TEditorType Kind, int Image, const QString &Hint)
{
    TFilterItem item;
    item.Editor = Kind;
    item.ImageIndex = Image;
    item.Hint = Hint;
    return item;
}

TFilterItem DeleteButton(const QString &Hint)
{
    return Button(eDeleteButton, 1, Hint);
}

TFilterItem DeleteCondition()
{
    return DeleteButton(QStringLiteral("Удалить условие"));
}

TFilterItem OperatorItem(const QString &Text)
{
    TFilterItem item;
    item.Editor = eMainFunction;
    item.Text = Text;
    item.Color = QColor(0, 128, 0);
    item.Bold = true;
    // An empty operator shows a placeholder instead of nothing.
    if (Text.isEmpty())
        item.DefText = QStringLiteral("<Без оператора>");
    return item;
}

enum TShape { sCompare, sLike, sBetween, sIn, sPrefix };

// Maps an operator's filter text to the layout of its row; a text not listed gives nothing.
std::optional<TShape> ShapeOf(const QString &Op)
{
    static const QStringList compare = {"=", "<>", ">=", ">", "<=", "<", "<=>"};
    static const QStringList like = {"like", "not like", "regexp", "not regexp", "is", "is not", "sounds like"};
    if (compare.contains(Op))
        return sCompare;
    if (like.contains(Op))
        return sLike;
    if (Op == QLatin1String("between") || Op == QLatin1String("not between"))
        return sBetween;
    if (Op == QLatin1String("in") || Op == QLatin1String("not in"))
        return sIn;
    // The empty operator, "not" and "exist" put the operator first, followed by a single operand.
    if (Op.isEmpty() || Op == QLatin1String("not") || Op == QLatin1String("exist"))
        return sPrefix;
    return std::nullopt;
}

// Takes what the old elements still hold for one operand slot.
class TSlots
{
public:
    explicit TSlots(QList<TFilterItem> Old) : FOld(std::move(Old)) {}

    TFilterItem TakeConnector()
    {
        // The old connector is reused only when it is the first element, which is where every
        // shape here puts it.
        if (!FOld.isEmpty() && FOld.first().Editor == eConector)
            return FOld.takeFirst();
        return Connector();
    }
    bool HasOperand() const { return FirstOperand() >= 0; }
    // The operand (and with Modificator the function before it) as the slot's elements.
    QList<TFilterItem> Take(TEditorOption Option, bool WithModificator)
    {
        QList<TFilterItem> out;
        const int i = FirstOperand();
        // Old operands are taken first to last, so the first old operand fills the first slot.
        TFilterItem operand = i >= 0 ? FOld.at(i) : Operand(Option);
        // A reused operand takes the slot's option but keeps its text.
        operand.EditorOption = Option;
        if (WithModificator)
            out << (i > 0 && FOld.at(i - 1).Editor == eModificator ? FOld.at(i - 1) : Modificator());
        out << operand;
        // Removing the operand first shifts nothing before it, so i - 1 still points at its
        // function.
        if (i >= 0) {
            FOld.removeAt(i);
            if (WithModificator && i > 0 && FOld.at(i - 1).Editor == eModificator)
                FOld.removeAt(i - 1);
        }
        return out;
    }

private:
    int FirstOperand() const
    {
        for (int i = 0; i < FOld.size(); ++i)
            if (FOld.at(i).Editor == eOperand)
                return i;
        return -1;
    }
    QList<TFilterItem> FOld;
};

} // namespace

TFilterItem Connector(const QString &Text)
{
    TFilterItem item;
    item.Editor = eConector;
    item.Text = Text;
    item.Color = Qt::red;
    return item;
}

TFilterItem Modificator(const QString &Text)
{
    TFilterItem item;
    item.Editor = eModificator;
    item.Text = Text;
    item.Color = QColor(0, 0, 128);
    item.Bold = true;
    item.ImageIndex = 2;
    return item;
}

TFilterItem Operand(TEditorOption Option, const QString &Text)
{
    TFilterItem item;
    item.Editor = eOperand;
    item.Text = Text;
    item.DefText = QStringLiteral("<введите значение>");
    item.EditorOption = Option;
    return item;
}

TFilterItem Constant(const QString &Text)
{
    TFilterItem item;
    item.Editor = eConstant;
    item.Text = Text;
    return item;
}

QList<TFilterItem> RootRow()
{
    return {Constant(QStringLiteral("Фильтр")),
            Button(eAddItemButton, 0, QStringLiteral("Добавить условие к фильтру")),
            Button(eAddItemGroupButton, 3, QStringLiteral("Добавить группу условий к фильтру"))};
}

QList<TFilterItem> GroupRow()
{
    // A group row starts with a connector, as a condition row does, but has no operands: only its
    // add buttons and its delete button.
    return {Connector(), Constant(QStringLiteral("(...")),
            Button(eAddItemButton, 0, QStringLiteral("Добавить условие к фильтру")),
            Button(eAddItemGroupButton, 3, QStringLiteral("Добавить группу условий к фильтру")),
            DeleteButton(QStringLiteral("Удалить группу из фильтра"))};
}

QList<TFilterItem> SetElement()
{
    return {Operand(eoComboValue), DeleteButton(QStringLiteral("Удалить элемент"))};
}

std::optional<QList<TFilterItem>> ApplyOperator(QList<TFilterItem> Old, const QString &OperatorText)
{
    // Lower-cased, so "LIKE" and "like" take the same shape and the row stores the lower-case
    // text.
    const QString op = OperatorText.toLower();
    const std::optional<TShape> shape = ShapeOf(op);
    if (!shape)
        return std::nullopt;
    TSlots rest(std::move(Old));
    // Every condition row starts with its connector.
    QList<TFilterItem> out{rest.TakeConnector()};
    switch (*shape) {
    case sCompare:
        // Going from "between" to "=" keeps the left side and its function, and reuses the lower
        // bound with a fresh function. The upper bound and the "and" are dropped.
        out << rest.Take(eoComboFieldAndValue, true) << OperatorItem(op)
            << rest.Take(eoComboFieldAndValue, true);
        break;
    case sLike:
        // The right side of a like-type operator is a plain edit with no function slot.
        out << rest.Take(eoComboFieldAndValue, true) << OperatorItem(op) << rest.Take(eoEdit, false);
        break;
    case sBetween: {
        TFilterItem and_ = Constant(QStringLiteral("and"));
        and_.Bold = true;
        and_.Color = QColor(0, 100, 0);
        // Only the left side gets a function, and a fixed bold "and" constant separates the two
        // bounds.
        out << rest.Take(eoComboFieldAndValue, true) << OperatorItem(op)
            << rest.Take(eoComboFieldAndValue, false) << and_ << rest.Take(eoComboFieldAndValue, false);
        break;
    }
    case sIn:
        out << rest.Take(eoComboFieldAndValue, true) << OperatorItem(op);
        // Every old operand left after the left side becomes a set element with its own delete
        // button; going from "between", the two bounds become two elements.
        while (rest.HasOperand())
            out << rest.Take(eoComboFieldAndValue, false) << DeleteButton(QStringLiteral("Удалить элемент"));
        // The add-to-set button comes after the elements and before the condition's delete button.
        out << Button(eAddToSetButton, 0, QStringLiteral("Добавить элемент в множество"));
        break;
    case sPrefix:
        // Prefix operators have no left side: the operator comes first, then one field operand
        // with a function slot.
        out << OperatorItem(op) << rest.Take(eoComboField, true);
        break;
    }
    // The condition's delete button always comes last, which is how TFilterEditor tells it apart
    // from the set elements' delete buttons.
    out << DeleteCondition();
    return out;
}

} // namespace FilterShapes
