#pragma once
#include <QWidget>

class QLineEdit;

// The box an operand is typed in: Enter or leaving it commits, Escape cancels; "..."
// hands the box to the owner's picker.
class TFilterOperandEdit : public QWidget
{
    Q_OBJECT
public:
    TFilterOperandEdit(const QString &Text, QWidget *Parent = nullptr);
    QLineEdit *Edit() const { return FEdit; }
    void Start();

signals:
    void Committed(const QString &Text);
    void Cancelled();
    void EditButtonClicked(QLineEdit *Edit);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Finish(bool Commit);
    QLineEdit *FEdit;
    bool FDone = false;
};
