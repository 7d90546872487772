/*
 * Builds the find box on an editable combo box whose item list and completer both come from one
 * shared TFindHistory. The completer works on its own string-list model and filters by prefix
 * without regard to case. HistoryChanged must be called after each change of the history to refill
 * both lists. Enter in the line edit becomes FindRequested, and the Down key opens the whole list.
 */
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
    // With NoInsert, Enter never adds the typed text as an item; only the history decides what the
    // list holds.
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
    // Enter searches and goes no further: the combo box would hand it back to the line
    // edit, which would report it a second time.
    lineEdit()->installEventFilter(this);
    HistoryChanged();
}

void TFindCombo::HistoryChanged()
{
    const QString text = currentText();
    {
        // The blocker keeps clear() and setEditText from sending textChanged, so a refill does not
        // report a text change the user never typed.
        const QSignalBlocker quiet(lineEdit());
        clear();
        addItems(FHistory.Items());
        // Index -1 keeps the first history entry from becoming the text; the saved text is then
        // put back.
        setCurrentIndex(-1);
        setEditText(text);
    }
    FFiltered->setStringList(FHistory.Items());
}

bool TFindCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit FindRequested();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TFindCombo::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Down with the list closed is taken over; with an empty history the key is
    // swallowed and no popup opens.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && !view()->isVisible()) {
        if (count() > 0)
            showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}
