/*
 * Builds toolbars for plain and rich text edits: open and save through the shell hooks' file
 * dialog, clipboard and undo actions, and, for rich edits, alignment, bold, italic, underline and
 * font. Loading chooses between RTF and UTF-8 text by looking at the file's bytes, while saving
 * chooses by whether the name ends in .rtf. Plain edits go through a temporary QTextDocument for
 * RTF. AttachPlaceholders replaces the context menu with the standard one plus items supplied by
 * the caller, which insert text at the cursor.
 */
#include "widgets/TTextEditTools.h"

#include "platform/Rtf.h"
#include "widgets/TShellHooks.h"

#include <QAction>
#include <QFile>
#include <QFontDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

#include <utility>

// Caption and pattern pairs in the form ChooseFiles converts; RTF comes first, so filter index 1
// picks it.
const char *const TTextEditTools::FileFilter = "Текст в формате RTF|*.rtf|Текст|*.txt|Все файлы|*";

namespace {

// Text files larger than this are no object text; refusing them keeps a wrong pick
// from filling memory.
constexpr qint64 kMaxTextFile = 16 * 1024 * 1024;

bool ReadBytes(const QString &FileName, QByteArray &Bytes)
{
    QFile file(FileName);
    // The size is checked after opening, so a missing file and an oversized one fail the same way,
    // and nothing is read from either.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextFile)
        return false;
    Bytes = file.readAll();
    return true;
}

bool WriteBytes(const QString &FileName, const QByteArray &Bytes)
{
    QSaveFile file(FileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or a failed commit leaves any existing file as it was.
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size() && file.commit();
}

// Only the name decides the save format: "notes.RTF" is written as RTF, "notes.txt" as UTF-8 text.
bool IsRtfName(const QString &FileName) { return FileName.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive); }

template <class TEdit>
void AddFileActions(QToolBar &Bar, TEdit &Edit, TShellHooks &Hooks)
{
    // The lambdas keep raw pointers, with the edit as connection context: the actions stop calling
    // them once the edit is destroyed, but Hooks must outlive the edit.
    TShellHooks *hooks = &Hooks;
    TEdit *edit = &Edit;
    QStyle *style = Bar.style();
    Bar.addAction(style->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Открыть"), edit, [edit, hooks] {
        int index = 1;
        // A missing ChooseFiles hook behaves like a cancelled dialog.
        const QStringList chosen = hooks->ChooseFiles
                                       ? hooks->ChooseFiles(edit, TShellHooks::fdOpen,
                                                            QString::fromUtf8(TTextEditTools::FileFilter), QString(), index)
                                       : QStringList();
        // A read failure is reported only when an Ask hook exists; a cancelled dialog reports
        // nothing.
        if (!chosen.isEmpty() && !TTextEditTools::LoadFile(chosen.first(), *edit) && hooks->Ask)
            hooks->Ask(edit, QMessageBox::Critical, QStringLiteral("Ошибка"),
                       QStringLiteral("Не удалось прочитать файл: ") + chosen.first(), QMessageBox::Ok);
    });
    Bar.addAction(style->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Сохранить"), edit, [edit, hooks] {
        int index = 1;
        // The default suffix "rtf" makes a name typed without an extension come back with ".rtf",
        // so it is saved as RTF.
        const QStringList chosen = hooks->ChooseFiles
                                       ? hooks->ChooseFiles(edit, TShellHooks::fdSave,
                                                            QString::fromUtf8(TTextEditTools::FileFilter),
                                                            QStringLiteral("rtf"), index)
                                       : QStringList();
        if (!chosen.isEmpty() && !TTextEditTools::SaveFile(chosen.first(), *edit) && hooks->Ask)
            hooks->Ask(edit, QMessageBox::Critical, QStringLiteral("Ошибка"),
                       QStringLiteral("Не удалось записать файл: ") + chosen.first(), QMessageBox::Ok);
    });
    Bar.addSeparator();
    // Cut, copy, paste and undo connect straight to the edit's own slots, which is why the helper
    // is a template over both edit types.
    Bar.addAction(QIcon::fromTheme(QStringLiteral("edit-cut")), QStringLiteral("Вырезать"), edit, &TEdit::cut);
    Bar.addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("Копировать"), edit, &TEdit::copy);
    Bar.addAction(QIcon::fromTheme(QStringLiteral("edit-paste")), QStringLiteral("Вставить"), edit, &TEdit::paste);
    Bar.addAction(QIcon::fromTheme(QStringLiteral("edit-undo")), QStringLiteral("Отменить"), edit, &TEdit::undo);
}

QToolBar *MakeBar(QWidget *Parent)
{
    auto *bar = new QToolBar(Parent);
    bar->setObjectName(QStringLiteral("TextTools"));
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    return bar;
}

void AddFormat(QToolBar &Bar, QTextEdit &Edit)
{
    QTextEdit *edit = &Edit;
    Bar.addSeparator();
    const struct
    {
        const char *text;
        Qt::Alignment align;
    } aligns[] = {{"По левому краю", Qt::AlignLeft}, {"По центру", Qt::AlignHCenter}, {"По правому краю", Qt::AlignRight}};
    for (const auto &a : aligns) {
        // Copied to a local so each lambda captures just this alignment value.
        const Qt::Alignment align = a.align;
        Bar.addAction(QString::fromUtf8(a.text), edit, [edit, align] { edit->setAlignment(align); });
    }
    Bar.addSeparator();
    // A checkable action passes its new checked state as on; unchecking bold sets normal weight.
    QAction *bold = Bar.addAction(QStringLiteral("Ж"), edit, [edit](bool on) {
        edit->setFontWeight(on ? QFont::Bold : QFont::Normal);
    });
    QAction *italic = Bar.addAction(QStringLiteral("К"), edit, [edit](bool on) { edit->setFontItalic(on); });
    QAction *underline = Bar.addAction(QStringLiteral("Ч"), edit, [edit](bool on) { edit->setFontUnderline(on); });
    bold->setToolTip(QStringLiteral("Полужирный"));
    italic->setToolTip(QStringLiteral("Курсив"));
    underline->setToolTip(QStringLiteral("Подчёркнутый"));
    for (QAction *action : {bold, italic, underline})
        action->setCheckable(true);
    // Moving the cursor into differently formatted text updates the three checks to the format
    // that typing would use. setChecked emits toggled, not triggered, so this does not reapply the
    // format; the connection ends with the toolbar.
    QObject::connect(edit, &QTextEdit::currentCharFormatChanged, &Bar, [bold, italic, underline](const QTextCharFormat &f) {
        // Any weight from QFont::Bold upward shows bold as checked.
        bold->setChecked(f.fontWeight() >= QFont::Bold);
        italic->setChecked(f.fontItalic());
        underline->setChecked(f.fontUnderline());
    });
    Bar.addAction(QStringLiteral("Шрифт"), edit, [edit] {
        bool ok = false;
        // Cancelling the dialog leaves ok false and the font unchanged.
        const QFont font = QFontDialog::getFont(&ok, edit->currentFont(), edit, QStringLiteral("Шрифт"));
        if (ok)
            edit->setCurrentFont(font);
    });
}

template <class TEdit>
void Placeholders(TEdit &Edit, TTextEditTools::TAddPlaceholders AddItems)
{
    TEdit *edit = &Edit;
    // CustomContextMenu makes the edit emit customContextMenuRequested instead of showing its own
    // menu.
    Edit.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit, AddItems](const QPoint &at) {
        QMenu *menu = edit->createStandardContextMenu(at);
        // A new menu is built for each request, and WA_DeleteOnClose frees it once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        // AddItems gets the menu, the edit, and an inserter that puts plain text at the edit's
        // cursor.
        AddItems(*menu, edit, [edit](const QString &text) { edit->insertPlainText(text); });
        // The request's position is relative to the viewport, so it is mapped through the viewport
        // to place the popup.
        menu->popup(edit->viewport()->mapToGlobal(at));
    });
}

} // namespace

QToolBar *TTextEditTools::ForPlain(QPlainTextEdit &Edit, TShellHooks &Hooks, QWidget *Parent)
{
    QToolBar *bar = MakeBar(Parent);
    AddFileActions(*bar, Edit, Hooks);
    return bar;
}

QToolBar *TTextEditTools::ForRich(QTextEdit &Edit, TShellHooks &Hooks, QWidget *Parent)
{
    QToolBar *bar = MakeBar(Parent);
    AddFileActions(*bar, Edit, Hooks);
    AddFormat(*bar, Edit);
    return bar;
}

void TTextEditTools::AttachPlaceholders(QPlainTextEdit &Edit, TAddPlaceholders AddItems)
{
    Placeholders(Edit, std::move(AddItems));
}

void TTextEditTools::AttachPlaceholders(QTextEdit &Edit, TAddPlaceholders AddItems)
{
    Placeholders(Edit, std::move(AddItems));
}

bool TTextEditTools::LoadFile(const QString &FileName, QTextEdit &Edit)
{
    QByteArray bytes;
    if (!ReadBytes(FileName, bytes))
        return false;
    // The format is judged by content, so an RTF file named .txt still loads as rich text; any
    // other bytes are taken as UTF-8.
    if (Rtf::LooksLikeRtf(bytes))
        Rtf::ReadInto(bytes, *Edit.document());
    else
        Edit.setPlainText(QString::fromUtf8(bytes));
    return true;
}

bool TTextEditTools::LoadFile(const QString &FileName, QPlainTextEdit &Edit)
{
    QByteArray bytes;
    if (!ReadBytes(FileName, bytes))
        return false;
    if (Rtf::LooksLikeRtf(bytes)) {
        // A plain edit cannot hold formatting, so RTF is parsed into a temporary document and only
        // its text is kept.
        QTextDocument document;
        Rtf::ReadInto(bytes, document);
        Edit.setPlainText(document.toPlainText());
    } else {
        Edit.setPlainText(QString::fromUtf8(bytes));
    }
    return true;
}

bool TTextEditTools::SaveFile(const QString &FileName, const QTextEdit &Edit)
{
    // A rich edit is written as RTF only under an .rtf name; any other name writes its plain text
    // as UTF-8, and the formatting is not kept.
    return WriteBytes(FileName, IsRtfName(FileName) ? Rtf::Write(*Edit.document()) : Edit.toPlainText().toUtf8());
}

bool TTextEditTools::SaveFile(const QString &FileName, const QPlainTextEdit &Edit)
{
    if (!IsRtfName(FileName))
        return WriteBytes(FileName, Edit.toPlainText().toUtf8());
    QTextDocument document;
    // The plain text is placed in a temporary document so Rtf::Write can produce an RTF file
    // without formatting.
    document.setPlainText(Edit.toPlainText());
    return WriteBytes(FileName, Rtf::Write(document));
}
