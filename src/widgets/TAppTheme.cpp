/*
 * Decides whether the interface should look dark and dresses the application accordingly. The
 * desktop's palette and style are captured once, on the first call to DesktopLook, and later
 * decisions compare against that snapshot. When the wanted darkness matches the snapshot, the
 * desktop look is restored; otherwise Fusion is set with this file's dark or light palette. The
 * desktop's preference comes from the freedesktop portal, then GTK_THEME, then the snapshot's
 * darkness, and the chosen mode is stored as text under the setting "Theme".
 */
#include "widgets/TAppTheme.h"

#include "core/TSConf.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>
#include <optional>

#ifdef KORVANE_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#endif

namespace TAppTheme {

namespace {

const QString kSetting = QStringLiteral("Theme");

// What the desktop gave the program before anything was changed here.
struct TDesktopLook
{
    QPalette Palette;
    QString StyleName;
};

const TDesktopLook &DesktopLook()
{
    // Captured on first use and never refreshed; Apply calls it before setting anything, so the
    // snapshot holds the untouched desktop look as long as nothing else changed the palette
    // beforehand.
    static const TDesktopLook look{QApplication::palette(),
                                   QApplication::style() ? QApplication::style()->name() : QString()};
    return look;
}

// 1 dark, 2 light, 0 no preference, nothing when the portal cannot be asked.
std::optional<uint> PortalColorScheme()
{
#ifdef KORVANE_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusInterface portal(QStringLiteral("org.freedesktop.portal.Desktop"),
                          QStringLiteral("/org/freedesktop/portal/desktop"),
                          QStringLiteral("org.freedesktop.portal.Settings"), bus);
    if (!portal.isValid())
        return std::nullopt;
    // A 500 ms timeout keeps a slow or absent portal from holding the caller for long.
    portal.setTimeout(500);
    const QDBusReply<QDBusVariant> reply =
        portal.call(QStringLiteral("Read"), QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"));
    if (!reply.isValid())
        return std::nullopt;
    QVariant value = reply.value().variant();
    // Some portals wrap the value once more.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    // A value that does not convert to a number counts as no answer.
    const uint scheme = value.toUInt(&ok);
    if (ok)
        return scheme;
#endif
    return std::nullopt;
}

} // namespace

TMode ModeFromText(const QString &Text)
{
    // Case and surrounding blanks are ignored: " Dark " gives tmDark, while "system" or an empty
    // text gives tmAuto.
    const QString t = Text.trimmed().toLower();
    if (t == QLatin1String("light"))
        return tmLight;
    if (t == QLatin1String("dark"))
        return tmDark;
    return tmAuto;
}

QString ModeText(TMode Mode)
{
    switch (Mode) {
    case tmLight:
        return QStringLiteral("light");
    case tmDark:
        return QStringLiteral("dark");
    default:
        // Any other value, tmAuto included, is written as "auto".
        return QStringLiteral("auto");
    }
}

TMode SettingMode()
{
    // A missing setting reads as "auto".
    return ModeFromText(TSConf::Instance().GetValue(kSetting, QStringLiteral("auto")));
}

void SetSettingMode(TMode Mode)
{
    TSConf::Instance().SetValue(kSetting, ModeText(Mode));
}

bool IsDark(const QPalette &Palette)
{
    // QColor lightness runs 0 to 255, and anything below the midpoint counts as dark;
    // DarkPalette's window colour (45,45,48) has lightness about 46.
    return Palette.color(QPalette::Window).lightness() < 128;
}

bool DesktopPrefersDark()
{
    // A portal answer of 0 (no preference), or no answer at all, falls through to the next source;
    // 1 means dark, and 2 or any other value means light.
    if (const std::optional<uint> scheme = PortalColorScheme(); scheme && *scheme != 0)
        return *scheme == 1;
    const QString gtk = qEnvironmentVariable("GTK_THEME").toLower();
    // Any non-empty GTK_THEME decides on its own: "Adwaita:dark" is dark, "Adwaita" is light.
    if (!gtk.isEmpty())
        return gtk.contains(QLatin1String("dark"));
    return IsDark(DesktopLook().Palette);
}

QPalette LightPalette()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    // Fusion is only borrowed for its standard palette and freed at return; when it cannot be
    // created, a palette built from white is used instead.
    return fusion ? fusion->standardPalette() : QPalette(Qt::white);
}

QPalette DarkPalette()
{
    const QColor window(45, 45, 48), base(30, 30, 32), text(228, 228, 228), disabled(128, 128, 128);
    const QColor highlight(42, 130, 218);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(70, 70, 74));
    p.setColor(QPalette::Midlight, QColor(60, 60, 64));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(100, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(170, 140, 255));
    // Only the three text roles get a separate disabled colour; every other role keeps the colour
    // set above in all colour groups.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

bool Apply(TMode Mode)
{
    const TDesktopLook &desktop = DesktopLook();
    // Example: tmAuto on a desktop whose portal answers 1 gives dark = true; tmLight always gives
    // false.
    const bool dark = Mode == tmDark || (Mode == tmAuto && DesktopPrefersDark());
    const bool desktopDark = IsDark(desktop.Palette);
    // Matching darkness restores the snapshot instead of Fusion, and the style is replaced only
    // when its name differs.
    if (dark == desktopDark) {
        // The desktop's own look fits: give it back unchanged.
        if (QApplication::style()->name() != desktop.StyleName)
            QApplication::setStyle(desktop.StyleName);
        QApplication::setPalette(desktop.Palette);
    } else {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(dark ? DarkPalette() : LightPalette());
    }
    return dark;
}

QPalette MapPalette()
{
    const TDesktopLook &desktop = DesktopLook();
    // On a dark desktop, maps get Fusion's light palette; on a light one, the desktop's own
    // palette is returned as it is.
    return IsDark(desktop.Palette) ? LightPalette() : desktop.Palette;
}

} // namespace TAppTheme
