/*
 * Turns a plain-text label into a clickable link. Hovering underlines it, and a left press plus
 * release inside it emits Clicked and triggers the bound QAction. The action's enabled state and
 * status tip are copied onto the label whenever the action changes.
 */
#include "app/TWelcomeLink.h"

#include <QAction>
#include <QEnterEvent>
#include <QMouseEvent>

TWelcomeLink::TWelcomeLink(const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setProperty("welcomeLink", true);
    setAttribute(Qt::WA_Hover);
}

void TWelcomeLink::SetAction(QAction *action)
{
    FAction = action;
    if (!action)
        return;
    // The status tip becomes the tooltip only while the label has none, so a tooltip set by the
    // page is kept.
    const auto follow = [this, action] {
        setEnabled(action->isEnabled());
        if (toolTip().isEmpty() && !action->statusTip().isEmpty())
            setToolTip(action->statusTip());
    };
    connect(action, &QAction::changed, this, follow);
    follow();
}

void TWelcomeLink::SetHovered(bool on)
{
    // A disabled link never shows as hovered.
    FHovered = on && isEnabled();
    QFont f = font();
    f.setUnderline(FHovered);
    setFont(f);
}

void TWelcomeLink::enterEvent(QEnterEvent *event)
{
    SetHovered(true);
    QLabel::enterEvent(event);
}

void TWelcomeLink::leaveEvent(QEvent *event)
{
    SetHovered(false);
    // A leave event clears the press, so a release that follows it does not count as a click.
    FPressed = false;
    QLabel::leaveEvent(event);
}

void TWelcomeLink::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (!isEnabled())
            SetHovered(false);
        emit EnabledChanged(isEnabled());
    }
    QLabel::changeEvent(event);
}

void TWelcomeLink::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TWelcomeLink::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the press to have been a left press on this label and the release to land
    // inside its rectangle.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (!click || !isEnabled())
        return;
    // Clicked is emitted before the bound action runs.
    emit Clicked();
    if (FAction)
        FAction->trigger();
}
