#pragma once
#include <QToolButton>

// A toolbar button with a menu of line-start caps, line-end caps or dash styles, each
// item drawn as a sample. Its tag is the chosen cap or dash code; choosing an item
// sets the tag, redraws the button and raises TagChosen. SetTag only shows a value.
class TLineStyleButton : public QToolButton
{
    Q_OBJECT
public:
    enum TKind { lsStart, lsEnd, lsDash };

    TLineStyleButton(TKind kind, const QString &name, const QString &hint, QWidget *parent = nullptr);

    int Tag() const { return FTag; }
    void SetTag(int value);
    void ChooseTag(int value);
    // The codes the menu offers, in menu order.
    const QList<int> &Codes() const { return FCodes; }
    // The sample picture of one code.
    QIcon Sample(int code) const;

signals:
    void TagChosen(int value);

private:
    TKind FKind;
    QList<int> FCodes;
    int FTag = 0;
};
