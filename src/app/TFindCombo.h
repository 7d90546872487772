#pragma once
#include <QComboBox>

class QCompleter;
class QStringListModel;
class TFindHistory;

// The find box: free text with the search history behind it. Typing filters the
// history to the entries that begin with the text; the drop-down button and the Down
// key show all of it; Enter asks for a search instead of inserting the text.
class TFindCombo : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int DropDownWidth = 200;

    explicit TFindCombo(TFindHistory &history, QWidget *parent = nullptr);

    // Call after the history changed; the text being edited stays.
    void HistoryChanged();

signals:
    void FindRequested();
    void FindTextChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFindHistory &FHistory;
    QStringListModel *FFiltered;
    QCompleter *FFindComboList;
};
