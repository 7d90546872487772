#pragma once
#include <QLabel>
#include <QPointer>

class QAction;

// A text link of the start page: drawn underlined while the mouse is over it, clicked
// with the left button. When bound to a command it runs that command and follows its
// enabled state, so a command that cannot run shows a link that cannot be clicked.
class TWelcomeLink : public QLabel
{
    Q_OBJECT
public:
    explicit TWelcomeLink(const QString &caption, QWidget *parent = nullptr);

    void SetAction(QAction *action);
    bool IsHovered() const { return FHovered; }

signals:
    void Clicked();
    void EnabledChanged(bool enabled);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SetHovered(bool on);

    QPointer<QAction> FAction;
    bool FHovered = false;
    bool FPressed = false;
};
