/*
 * Holds the fixed menu contents as function-local static lists, built on first use and returned by
 * reference, so every caller shares one copy. Each choice pairs the caption shown to the user with
 * the text written into the filter. The Is* checks test a text against these same lists, so a
 * choice added here is both offered in the menu and accepted when read back.
 */
#include "TFilterMenus.h"

namespace FilterMenus {

const QList<TChoice> &Operators()
{
    // Each text here has a shape in FilterShapes::ShapeOf; a text added here without a shape there
    // makes ApplyOperator refuse it. Because the first choice has an empty text, IsOperator
    // accepts the empty text without any special case.
    static const QList<TChoice> list = {
        {QStringLiteral("Без оператора"), QString()},
        {QStringLiteral("Равно  ="), QStringLiteral("=")},
        {QStringLiteral("Не равно  <>"), QStringLiteral("<>")},
        {QStringLiteral("Больше либо равно  >="), QStringLiteral(">=")},
        {QStringLiteral("Больше  >"), QStringLiteral(">")},
        {QStringLiteral("Меньше либо равно  <="), QStringLiteral("<=")},
        {QStringLiteral("Меньше  <"), QStringLiteral("<")},
        {QStringLiteral("like"), QStringLiteral("like")},
        {QStringLiteral("not like"), QStringLiteral("not like")},
        {QStringLiteral("In"), QStringLiteral("in")},
        {QStringLiteral("not in"), QStringLiteral("not in")},
        {QStringLiteral("not"), QStringLiteral("not")},
        {QStringLiteral("Между"), QStringLiteral("between")},
        {QStringLiteral("Не входит в интервал"), QStringLiteral("not between")},
        {QStringLiteral("is"), QStringLiteral("is")},
        {QStringLiteral("is not"), QStringLiteral("is not")},
        {QStringLiteral("exist"), QStringLiteral("exist")},
        {QStringLiteral("regexp"), QStringLiteral("regexp")},
        {QStringLiteral("not regexp"), QStringLiteral("not regexp")},
        {QStringLiteral("NULL безопасное равенство"), QStringLiteral("<=>")},
        {QStringLiteral("sounds like"), QStringLiteral("sounds like")},
    };
    return list;
}

const QList<TChoice> &Connectors()
{
    // Connector texts are lower case, with a space between the words, as in "and not".
    static const QList<TChoice> list = {
        {QStringLiteral("И"), QStringLiteral("and")},         {QStringLiteral("ИЛИ"), QStringLiteral("or")},
        {QStringLiteral("И НЕ"), QStringLiteral("and not")}, {QStringLiteral("ИЛИ НЕ"), QStringLiteral("or not")},
        {QStringLiteral("XOR"), QStringLiteral("xor")},
    };
    return list;
}

const QList<TFunctionGroup> &Functions()
{
    // Function names are stored as written, and IsFunction matches them case-sensitively.
    static const QList<TFunctionGroup> list = {
        {QStringLiteral("Арифметические"), {"abs", "cos", "sin", "tan", "exp", "pow"}},
        {QStringLiteral("Агрегатные"), {"avg", "count", "min", "max", "sum"}},
        {QStringLiteral("Строковые"),
         {"ascii", "concat", "format", "insert", "length", "replace", "substr", "trim", "locate"}},
        {QStringLiteral("Приведение типов"), {"cast", "convert"}},
    };
    return list;
}

QString NoFunctionCaption()
{
    // This is a caption only: the matching menu action stores an empty text, which IsFunction
    // accepts.
    return QStringLiteral("Нет");
}

namespace {
// A linear, case-sensitive search by filter text; captions are not compared.
bool InChoices(const QList<TChoice> &List, const QString &Text)
{
    for (const TChoice &c : List)
        if (c.Text == Text)
            return true;
    return false;
}
} // namespace

bool IsOperator(const QString &Text)
{
    return InChoices(Operators(), Text);
}

bool IsConnector(const QString &Text)
{
    return InChoices(Connectors(), Text);
}

bool IsFunction(const QString &Text)
{
    // Empty means no function, which the function menu's last item sets.
    if (Text.isEmpty())
        return true;
    for (const TFunctionGroup &g : Functions())
        if (g.Functions.contains(Text))
            return true;
    return false;
}

} // namespace FilterMenus
