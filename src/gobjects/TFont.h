#pragma once
#include "gobjects/TColor.h"

#include <QFont>
#include <QString>

#include <functional>

// Everything a stored font record says about a font: the logical-font fields of
// the original platform (height in pixels at 96 DPI, negative for the character
// height, positive for the cell height) and the text colour.
class TFont
{
public:
    static constexpr int PixelsPerInch = 96;
    static constexpr quint8 DEFAULT_CHARSET = 1;

    TFont();

    const QString &Name() const { return FName; }
    void SetName(const QString &value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    // Points at 96 DPI, derived from Height.
    int Size() const;
    void SetSize(int points);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool Bold() const { return FBold; }
    void SetBold(bool value);
    bool Italic() const { return FItalic; }
    void SetItalic(bool value);
    bool Underline() const { return FUnderline; }
    void SetUnderline(bool value);
    bool StrikeOut() const { return FStrikeOut; }
    void SetStrikeOut(bool value);
    quint8 Charset() const { return FCharset; }
    void SetCharset(quint8 value);
    // Rotation in tenths of a degree.
    int Orientation() const { return FOrientation; }
    void SetOrientation(int value);
    quint8 Quality() const { return FQuality; }
    void SetQuality(quint8 value);
    quint8 Pitch() const { return FPitch; }
    void SetPitch(quint8 value);

    // Copies every attribute and notifies once.
    void Assign(const TFont &other);
    bool SameAs(const TFont &other) const;

    // The Qt font to draw with: the face resolved to an installed twin, sized in pixels.
    QFont ToQFont() const;

    // Called after every change; a holder that must not hear of a change (while it
    // reads itself) blocks it.
    std::function<void()> OnChange;
    bool BlockNotify(bool block);

private:
    void Changed();

    QString FName;
    int FHeight;
    TColor FColor;
    bool FBold = false;
    bool FItalic = false;
    bool FUnderline = false;
    bool FStrikeOut = false;
    quint8 FCharset = DEFAULT_CHARSET;
    int FOrientation = 0;
    quint8 FQuality = 0;
    quint8 FPitch = 0;
    bool FBlocked = false;
};
