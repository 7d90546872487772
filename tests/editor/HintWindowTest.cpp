/*
 * Tests the hint window apart from any map. It covers placeholder expansion into a rich-text
 * document with a fixed host, placement beside the cursor, hiding on a key sent to an unrelated
 * widget, refusal of blank hints, and wrapping of long text to a third of the screen width.
 */
#include "EditorTestSupport.h"

#include "editor/TIPObjHint.h"
#include "gobjects/THostLinkView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A node that answers every key with a fixed text.
class TFixedHost : public THostLinkView
{
public:
    bool OnLine() const override { return true; }
    // An unterminated "$(" at the start is closed first, so "$(IP" becomes "$(IP)" and then the
    // padded address; the expected texts show that padding trimmed, and adUsers yields empty text.
    QString Format(const QString &fmt) const override
    {
        QString s = fmt;
        if (s.startsWith(QStringLiteral("$(")) && !s.endsWith(QLatin1Char(')')))
            s += QLatin1Char(')'); // a placeholder runs to the end of the template
        s.replace(QStringLiteral("$(IP)"), QStringLiteral("  10.0.0.7 "));
        s.replace(QStringLiteral("$(HostName)"), QStringLiteral("srv"));
        s.replace(QStringLiteral("$(adUsers)"), QString());
        return s;
    }
};

QTextCharFormat FormatAt(QTextDocument &doc, const QString &text)
{
    const QTextCursor found = doc.find(text);
    QTextCursor c(&doc);
    // charFormat gives the format of the character before the cursor, so +1 reads the first
    // character of the match.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

} // namespace

TEST(HintWindow, PlaceholdersAreReplacedInPlaceKeepingTheirFormat)
{
    const TFixedHost host;
    QTextDocument doc;
    // RTF input: bold and italic groups around placeholders, a lone $ that must stay as it is, and
    // an unterminated $(IP at the end.
    TIPObjHint::ExpandInto(QStringLiteral("{\\rtf1\\ansi Node {\\b $(HostName)} at {\\i $(IP)}, $ and $(IP\\par}"),
                           &host, doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Node srv at 10.0.0.7, $ and 10.0.0.7"));
    EXPECT_TRUE(FormatAt(doc, QStringLiteral("srv")).font().bold());
    EXPECT_TRUE(FormatAt(doc, QStringLiteral("10.0.0.7")).font().italic());
    EXPECT_FALSE(FormatAt(doc, QStringLiteral("Node")).font().bold());

    QTextDocument plain;
    TIPObjHint::ExpandInto(QStringLiteral("IP: $(IP)\nline two $(HostName)"), &host, plain);
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("IP: 10.0.0.7\nline two srv"));

    QTextDocument unbound;
    // With no host the template comes back unchanged.
    TIPObjHint::ExpandInto(QStringLiteral("IP: $(IP)"), nullptr, unbound);
    EXPECT_EQ(unbound.toPlainText(), QStringLiteral("IP: $(IP)"));
}

TEST(HintWindow, ShowsNearTheCursorAndHidesOnAKey)
{
    TEdBox box;
    box.SetHint(QStringLiteral("a hint with some words"));
    TIPObjHint hint;
    ASSERT_TRUE(hint.ShowHint(&box, QPoint(100, 100)));
    EXPECT_TRUE(hint.isVisible());
    // (100,100) plus the 15 px offset.
    EXPECT_EQ(hint.pos(), QPoint(115, 115));
    EXPECT_TRUE(hint.TitleText().isEmpty()); // not an icon
    EXPECT_FALSE(hint.BodyPicture().isNull());

    QWidget other;
    other.show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The key goes to another widget, yet the hint hides, so it reacts to keys anywhere in the
    // application.
    QApplication::sendEvent(&other, &key);
    EXPECT_FALSE(hint.isVisible());

    // Whitespace alone counts as no hint: ShowHint returns false and shows nothing.
    box.SetHint(QStringLiteral("   \n  "));
    EXPECT_FALSE(hint.ShowHint(&box, QPoint(100, 100)));
    EXPECT_FALSE(hint.isVisible());
}

TEST(HintWindow, LongHintsWrapAtAThirdOfTheScreen)
{
    TEdBox box;
    // 2000 characters of short words; a height above 40 shows the text wrapped onto several lines.
    box.SetHint(QString(QStringLiteral("word ")).repeated(400));
    TIPObjHint hint;
    ASSERT_TRUE(hint.ShowHint(&box, QPoint(0, 0)));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(hint.BodyPicture().width(), area.width() / 3);
    EXPECT_GT(hint.BodyPicture().height(), 40);
}
