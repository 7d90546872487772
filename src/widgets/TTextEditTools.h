#pragma once
#include <QString>

#include <functional>

class QMenu;
class QPlainTextEdit;
class QTextEdit;
class QToolBar;
class QWidget;
struct TShellHooks;

// The toolbars of the text pages of the object properties window and the popup
// menu that inserts placeholders into a text box.
class TTextEditTools
{
public:
    // Adds the placeholder items to a box's popup menu; Insert types a text where the
    // cursor stands. Parent is the box, for the dialogs an item may open.
    using TAddPlaceholders = std::function<void(QMenu &Menu, QWidget *Parent, std::function<void(const QString &)> Insert)>;

    // "Открыть", "Сохранить", cut, copy, paste, undo.
    static QToolBar *ForPlain(QPlainTextEdit &Edit, TShellHooks &Hooks, QWidget *Parent);
    // The same plus left/centre/right alignment, bold, italic, underline and font.
    static QToolBar *ForRich(QTextEdit &Edit, TShellHooks &Hooks, QWidget *Parent);
    // The box's own popup menu with the placeholder items added after a separator.
    static void AttachPlaceholders(QPlainTextEdit &Edit, TAddPlaceholders AddItems);
    static void AttachPlaceholders(QTextEdit &Edit, TAddPlaceholders AddItems);

    // Reads a text file into the editor: RTF when the bytes are RTF, else plain
    // UTF-8 text. False when the file cannot be read.
    static bool LoadFile(const QString &FileName, QTextEdit &Edit);
    static bool LoadFile(const QString &FileName, QPlainTextEdit &Edit);
    // Writes the text: RTF for a name ending in ".rtf", else plain UTF-8 text.
    static bool SaveFile(const QString &FileName, const QTextEdit &Edit);
    static bool SaveFile(const QString &FileName, const QPlainTextEdit &Edit);

    static const char *const FileFilter;
};
