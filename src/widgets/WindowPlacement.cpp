/*
 * Saves a form's geometry blob in the registry wrapper and restores it later. PositionsKey builds
 * the subkey and ValueName chooses the value's name. Save raises EKorvaneError on any failure,
 * while Load falls back to centring the form.
 */
#include "WindowPlacement.h"

#include "core/EKorvaneError.h"
#include "platform/Registry.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>

namespace {

QString PositionsKey(const QString &key)
{
    // "Soft\App" and "Soft\App\" both become "Soft\App\FormsPositions"; the backslash is never
    // doubled.
    return (key.endsWith(u'\\') ? key : key + u'\\') + QStringLiteral("FormsPositions");
}

QString ValueName(const QWidget *form, const QString &valueName)
{
    if (!valueName.isEmpty())
        return valueName;
    // Only the part after the last "::" is kept, so "ui::TMainForm" is stored as "TMainForm".
    return QString::fromLatin1(form->metaObject()->className()).section(QStringLiteral("::"), -1);
}

void CentreOnScreen(QWidget *form)
{
    // If no screen can be found, the form is left where it is.
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame size includes the window decorations. For example, a 1920-wide screen and a
    // 520-wide frame put the left edge 700 pixels in.
    const QSize size = form->frameGeometry().size();
    form->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

} // namespace

void SaveWindowPos(QWidget *form, const QString &key, const QString &valueName, Registry *store)
{
    // A null form gives an empty blob and so raises the same error as a form whose geometry cannot
    // be taken.
    const QByteArray placement = form ? form->saveGeometry() : QByteArray();
    if (placement.isEmpty())
        throw EKorvaneError(QStringLiteral("SaveWindowPos: Невозможно получит параметры отображения формы."));
    Registry &registry = store ? *store : Registry::Instance();
    const QString positions = PositionsKey(key);
    // The write is tried only after the key is created, and both failures raise the same message.
    if (!registry.CreateKey(positions) || !registry.WriteBinary(positions, ValueName(form, valueName), placement))
        throw EKorvaneError(
            QStringLiteral("SaveWindowPos: Невозможно создать ключ в реестре для сохранения параметров отображения формы."));
}

void LoadWindowPos(QWidget *form, const QString &key, const QString &valueName, Registry *store)
{
    if (!form)
        return;
    const Registry &registry = store ? *store : Registry::Instance();
    QByteArray placement;
    // A missing value and a blob that restoreGeometry refuses both end in centring.
    if (registry.ReadBinary(PositionsKey(key), ValueName(form, valueName), placement) && form->restoreGeometry(placement))
        return;
    CentreOnScreen(form);
}
