#include "gobjects/TColor.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/SystemColorPalette.h"
#include "widgets/TAppTheme.h"

#include <QApplication>
#include <QPalette>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The darkest pixel of a frame's rendered text: its letters.
int DarkestText(TGRTFFrame &frame)
{
    frame.RTF()->setPlainText(QStringLiteral("Доступ по картам"));
    const QImage text = frame.RenderedText();
    int darkest = 255;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            darkest = std::min(darkest, qGray(text.pixel(x, y)));
    return darkest;
}

} // namespace

// The interface goes light or dark as asked or as the desktop says; the maps keep the
// colours they were drawn with, system colours included.
TEST(AppTheme, InterfaceFollowsTheModeAndMapsKeepTheirColours)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // no desktop portal: GTK_THEME speaks for the desktop
    const TColor face = ColorToRGB(clBtnFace);
    const TColor window = ColorToRGB(clWindow);
    struct Case
    {
        TAppTheme::TMode Mode;
        const char *GtkTheme;
        bool Dark;
    } cases[] = {
        {TAppTheme::tmDark, "", true},
        {TAppTheme::tmLight, "", false},
        {TAppTheme::tmAuto, "Adwaita:dark", true},
        {TAppTheme::tmAuto, "Adwaita", false},
        {TAppTheme::tmLight, "Adwaita:dark", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(TAppTheme::ModeText(c.Mode).toStdString() + " " + c.GtkTheme);
        if (*c.GtkTheme)
            qputenv("GTK_THEME", c.GtkTheme);
        else
            qunsetenv("GTK_THEME");
        const bool dark = TAppTheme::Apply(c.Mode);
        EXPECT_EQ(dark, c.Dark);
        EXPECT_EQ(TAppTheme::IsDark(QApplication::palette()), c.Dark);
        if (dark)
            SetSystemColorPalette(TAppTheme::MapPalette());
        else
            ResetSystemColorPalette();
        EXPECT_EQ(ColorToRGB(clBtnFace), face);
        EXPECT_EQ(ColorToRGB(clWindow), window);
        EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456u);
    }
    // Formatted text without a colour of its own stays dark on the map's white.
    TAppTheme::Apply(TAppTheme::tmDark);
    SetSystemColorPalette(TAppTheme::MapPalette());
    TGRTFFrame frame;
    frame.SetClientWidth(200);
    frame.SetClientHeight(40);
    EXPECT_LT(DarkestText(frame), 64);

    qunsetenv("GTK_THEME");
    TAppTheme::Apply(TAppTheme::tmAuto);
    ResetSystemColorPalette();

    for (const auto &[text, mode] : std::initializer_list<std::pair<const char *, TAppTheme::TMode>>{
             {"dark", TAppTheme::tmDark}, {" Light ", TAppTheme::tmLight}, {"auto", TAppTheme::tmAuto},
             {"", TAppTheme::tmAuto}, {"purple", TAppTheme::tmAuto}})
        EXPECT_EQ(TAppTheme::ModeFromText(QString::fromLatin1(text)), mode) << text;
}
