#include "app/TFindCombo.h"

#include "app/TFindHistory.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>

TFindCombo::TFindCombo(TFindHistory &history, QWidget *parent)
    : QComboBox(parent)
    , FHistory(history)
    , FFiltered(new QStringListModel(this))
    , FFindComboList(new QCompleter(this))
{
    setObjectName(QStringLiteral("FindCombo"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(18);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    view()->setMinimumWidth(DropDownWidth);
    lineEdit()->setPlaceholderText(QStringLiteral("Поиск"));
    lineEdit()->setClearButtonEnabled(true);

    FFindComboList->setObjectName(QStringLiteral("FindComboList"));
    FFindComboList->setModel(FFiltered);
    FFindComboList->setCaseSensitivity(Qt::CaseInsensitive);
    FFindComboList->setFilterMode(Qt::MatchStartsWith);
    FFindComboList->setCompletionMode(QCompleter::PopupCompletion);
    FFindComboList->popup()->setMinimumWidth(DropDownWidth);
    setCompleter(FFindComboList);

    connect(lineEdit(), &QLineEdit::textChanged, this, &TFindCombo::FindTextChanged);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TFindCombo::FindRequested);
    HistoryChanged();
}

void TFindCombo::HistoryChanged()
{
    const QString text = currentText();
    {
        const QSignalBlocker quiet(lineEdit());
        clear();
        addItems(FHistory.Items());
        setCurrentIndex(-1);
        setEditText(text);
    }
    FFiltered->setStringList(FHistory.Items());
}

void TFindCombo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && !view()->isVisible()) {
        if (count() > 0)
            showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}
