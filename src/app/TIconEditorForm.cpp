/*
 * Edits one map object in a tabbed dialog whose pages depend on the object's runtime type. An RTF
 * frame gets a formatted text page, a text object or text frame a plain text page, and an icon an
 * icon page; every object gets a link page and a hint page. The constructor copies the object's
 * values into the widgets, and accept only checks the host address. Edit runs the dialog modally,
 * saves its placement, and on Ok calls Apply, which writes the widgets back between the editor's
 * DoBeforeChanged and DoAfterChanged when an editor is given.
 */
#include "app/TIconEditorForm.h"

#include "commands/TCommandFieldMenu.h"
#include "core/EKorvaneError.h"
#include "core/TSConf.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostObjectLink.h"
#include "platform/Rtf.h"
#include "widgets/TShellHooks.h"
#include "widgets/TTextEditTools.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Параметры объекта");
// Side in pixels of the square picture preview; the button is 8 pixels larger to leave a margin,
// and pictures are fitted into 4 pixels less so the frame line does not cover them.
constexpr int kPictureBox = 96;

// A text object's caption keeps no blanks or line breaks at its end.
QString TrimRight(const QString &text)
{
    qsizetype end = text.size();
    // Every character up to and including the space counts as blank, so tabs, carriage returns and
    // line feeds at the end are cut as well; "Router\r\n " becomes "Router".
    while (end > 0 && text.at(end - 1) <= QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString RtfText(const QTextDocument &document)
{
    // Rtf::Write gives bytes; reading them as Latin-1 turns each byte into exactly one character.
    return QString::fromLatin1(Rtf::Write(document));
}

QPlainTextEdit *MultiLine(const QString &name, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    // Tab moves to the next field instead of putting a tab character into the caption.
    edit->setTabChangesFocus(true);
    edit->setMaximumHeight(64);
    return edit;
}

} // namespace

TIconEditorForm::TIconEditorForm(TAbstractGObject &object, TShellHooks &hooks, QWidget *parent, TContext context)
    : QDialog(parent)
    , FObject(object)
    , FHooks(hooks)
{
    setObjectName(QStringLiteral("IconEditorForm"));
    setWindowTitle(kCaption);
    resize(560, 460);

    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("ObjectPages"));

    // Each cast is null unless the object is of that kind; the pages below are added only for the
    // casts that succeed.
    auto *icon = dynamic_cast<TGIconObject *>(&object);
    auto *text = dynamic_cast<TGTextObject *>(&object);
    auto *textFrame = dynamic_cast<TGTextFrame *>(&object);
    auto *rtfFrame = dynamic_cast<TGRTFFrame *>(&object);

    // Moved into the public member before the pages are built; PictureClicked reads it each time
    // the picture is clicked.
    ChoosePicture = std::move(context.ChoosePicture);
    if (rtfFrame) {
        FRtf = new QTextEdit;
        FRtf->setObjectName(QStringLiteral("RtfText"));
        // The frame's document is copied by writing it as RTF and reading that into the editor's
        // own document, so edits stay in the dialog until Apply copies them back.
        Rtf::ReadInto(Rtf::Write(*rtfFrame->RTF()), *FRtf->document());
        FRtfPage = TextPage(FRtf, TTextEditTools::ForRich(*FRtf, FHooks, nullptr));
        FPages->addTab(FRtfPage, QStringLiteral("Текст RTF"));
    }
    if (text || textFrame) {
        FText = new QPlainTextEdit;
        FText->setObjectName(QStringLiteral("PlainText"));
        // A text object is checked first; otherwise the caption comes from the text frame.
        FText->setPlainText(text ? text->Caption() : textFrame->Caption());
        FTextPage = TextPage(FText, TTextEditTools::ForPlain(*FText, FHooks, nullptr));
        FPages->addTab(FTextPage, QStringLiteral("Текст"));
    }
    if (icon) {
        // MakeIconPage creates FCaption, FDescription, FMenu, FHostCheck and FAdress, which the
        // lines below fill; for objects that are not icons these stay null.
        FIconPage = MakeIconPage();
        // The names are added before setCurrentText; because the combo is editable, a menu name
        // missing from the list still shows as text.
        FMenu->addItems(context.MenuNames);
        FCaption->setPlainText(icon->Caption());
        FDescription->setPlainText(icon->Description());
        FMenu->setCurrentText(icon->Menu());
        auto *link = dynamic_cast<THostObjectLink *>(icon->DataObject());
        // Ticked only when the data object is a THostObjectLink; a data object of any other kind
        // leaves the box clear.
        FHostCheck->setChecked(link != nullptr);
        if (link)
            FAdress->setText(link->Adress());
        // The chosen picture lives in FImageIndex, and the icon itself changes only in Apply.
        FImageIndex = icon->ImageIndex();
        ShowPicture();
        FPages->addTab(FIconPage, QStringLiteral("Свойства иконки"));
    }
    FLinkPage = new TObjectLinkPage(FHooks, std::move(context.Link));
    FLinkPage->SetLink(object.Link());
    FPages->addTab(FLinkPage, QStringLiteral("Ссылка"));

    FHint = new QTextEdit;
    FHint->setObjectName(QStringLiteral("HintText"));
    // The hint is loaded into the editor's own document, so the object is untouched until Apply.
    Rtf::LoadText(object.Hint(), *FHint->document());
    TTextEditTools::AttachPlaceholders(*FHint, TCommandFieldMenu::AddHostTemplates);
    FPages->addTab(TextPage(FHint, TTextEditTools::ForRich(*FHint, FHooks, nullptr)),
                   QStringLiteral("Всплывающая подсказка"));
    // An icon object opens on its icon page; any other object opens on its first tab.
    FPages->setCurrentIndex(0);
    if (FIconPage)
        FPages->setCurrentWidget(FIconPage);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    FOk->setText(QStringLiteral("Ok"));
    FCancel = buttons->button(QDialogButtonBox::Cancel);
    FCancel->setText(QStringLiteral("Отмена"));
    // Ok goes through the overridden accept, which can refuse; Cancel rejects at once.
    connect(buttons, &QDialogButtonBox::accepted, this, &TIconEditorForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->addWidget(FPages, 1);
    column->addWidget(buttons);

    // Only icon objects have the check box; the call after it puts the address field in step with
    // the loaded binding from the start.
    if (FHostCheck)
        connect(FHostCheck, &QCheckBox::toggled, this, &TIconEditorForm::UpdateEnabled);
    UpdateEnabled();
}

QWidget *TIconEditorForm::MakeIconPage()
{
    auto *page = new QWidget;
    auto *pictureGroup = new QGroupBox(QStringLiteral("Изображение"), page);
    auto *pictureRow = new QHBoxLayout(pictureGroup);
    FPicture = new QToolButton(pictureGroup);
    FPicture->setObjectName(QStringLiteral("IconPicture"));
    // The button is 8 pixels larger than the 96-pixel preview, leaving 4 pixels of margin on each
    // side.
    FPicture->setFixedSize(kPictureBox + 8, kPictureBox + 8);
    FPicture->setIconSize(QSize(kPictureBox, kPictureBox));
    FPicture->setAutoRaise(true);
    connect(FPicture, &QToolButton::clicked, this, &TIconEditorForm::PictureClicked);
    auto *pictureNote =
        new QLabel(QStringLiteral("Чтобы изменить изображение сделайте клик левой кнопкой мыши на изображении слева"),
                   pictureGroup);
    pictureNote->setWordWrap(true);
    pictureRow->addWidget(FPicture);
    pictureRow->addWidget(pictureNote, 1);

    FCaption = MultiLine(QStringLiteral("IconCaption"), page);
    FDescription = MultiLine(QStringLiteral("IconDescription"), page);
    TTextEditTools::AttachPlaceholders(*FCaption, TCommandFieldMenu::AddHostTemplates);
    TTextEditTools::AttachPlaceholders(*FDescription, TCommandFieldMenu::AddHostTemplates);
    auto *note = new QLabel(QStringLiteral("Поля выше могут содержать специальные символы, которые будут заменены "
                                           "значениями полученными при опросе узла во время работы программы."),
                            page);
    note->setWordWrap(true);
    FHostCheck = new QCheckBox(QStringLiteral("Прикрепить к узлу TCP/IP"), page);
    FHostCheck->setObjectName(QStringLiteral("HostBinding"));
    FAdress = new QLineEdit(page);
    FAdress->setObjectName(QStringLiteral("HostAdress"));
    // A menu named by the icon but missing from the project is kept as it is written.
    FMenu = new QComboBox(page);
    FMenu->setObjectName(QStringLiteral("IconMenu"));
    // Editable, so any typed menu name is accepted and stored by Apply through currentText.
    FMenu->setEditable(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Основная надпись"), FCaption);
    form->addRow(QStringLiteral("Дополнительная надпись"), FDescription);
    auto *column = new QVBoxLayout(page);
    column->addWidget(pictureGroup);
    column->addLayout(form);
    column->addWidget(note);
    column->addWidget(FHostCheck);
    column->addWidget(new QLabel(QStringLiteral("Адрес узла (IP адрес или Netbios/DNS имя)"), page));
    column->addWidget(FAdress);
    auto *menuRow = new QFormLayout;
    menuRow->addRow(QStringLiteral("Меню"), FMenu);
    column->addLayout(menuRow);
    column->addStretch(1);
    return page;
}

QWidget *TIconEditorForm::TextPage(QWidget *editor, QWidget *tools)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(2);
    // Tools sit on top and the editor takes the extra height; the page becomes the parent of both
    // widgets, which were made without one.
    column->addWidget(tools);
    column->addWidget(editor, 1);
    editor->setParent(page);
    tools->setParent(page);
    return page;
}

void TIconEditorForm::ShowPicture()
{
    // The picture scaled into the box, framed in the button-shadow colour.
    const QImage &source = TGPictureList::Global().Items(FImageIndex);
    QPixmap box(kPictureBox, kPictureBox);
    // Filled transparent first, so the part outside the picture shows the button behind it.
    box.fill(Qt::transparent);
    QPainter p(&box);
    if (!source.isNull()) {
        const QImage fitted = source.width() > kPictureBox - 4 || source.height() > kPictureBox - 4
                                  ? source.scaled(kPictureBox - 4, kPictureBox - 4, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation)
                                  : source;
        p.drawImage((kPictureBox - fitted.width()) / 2, (kPictureBox - fitted.height()) / 2, fitted);
    }
    p.setPen(palette().color(QPalette::Dark));
    // With a one-pixel pen, a 95×95 rectangle covers pixels 0 to 95, so the frame lies on the
    // box's outermost pixels.
    p.drawRect(0, 0, kPictureBox - 1, kPictureBox - 1);
    // The painter must end before the pixmap is turned into an icon.
    p.end();
    FPicture->setIcon(QIcon(box));
}

void TIconEditorForm::PictureClicked()
{
    // Without a picture browser, a click on the picture does nothing.
    if (!ChoosePicture)
        return;
    const int chosen = ChoosePicture();
    // A negative answer keeps the current picture and its preview.
    if (chosen < 0)
        return;
    FImageIndex = chosen;
    ShowPicture();
}

void TIconEditorForm::UpdateEnabled()
{
    // Without an icon page there is no check box and no address field to enable.
    if (FHostCheck)
        FAdress->setEnabled(FHostCheck->isChecked());
}

void TIconEditorForm::accept()
{
    // Refuses only a ticked binding whose address is blank, spaces alone counting as blank; the
    // icon page comes forward, the message is shown and the dialog stays open.
    if (FHostCheck && FHostCheck->isChecked() && FAdress->text().trimmed().isEmpty()) {
        FPages->setCurrentWidget(FIconPage);
        FHooks.Ask(this, QMessageBox::Critical, QStringLiteral("Ошибка"),
                   QStringLiteral("Поле \"Адрес узла\" должно быть заполнено"), QMessageBox::Ok);
        FAdress->setFocus();
        return;
    }
    QDialog::accept();
}

void TIconEditorForm::Apply(TGObjEditor *editor)
{
    // DoBeforeChanged and DoAfterChanged bracket every change below so the editor sees them as one
    // change; without an editor the object is changed directly.
    if (editor)
        editor->DoBeforeChanged();
    // An empty document leaves no hint rather than the frame of an empty RTF text.
    FObject.SetHint(FHint->document()->isEmpty() ? QString() : RtfText(*FHint->document()));
    // The link page's result replaces the object's link as a whole.
    FObject.SetLink(FLinkPage->Link());

    if (auto *icon = dynamic_cast<TGIconObject *>(&FObject)) {
        icon->SetCaption(FCaption->toPlainText());
        icon->SetDescription(FDescription->toPlainText());
        icon->SetMenu(FMenu->currentText());
        auto *link = dynamic_cast<THostObjectLink *>(icon->DataObject());
        // Unticked: any existing data object, of whatever kind, is removed, going through the
        // editor when there is one so that the removal is part of the same change.
        if (!FHostCheck->isChecked()) {
            if (icon->DataObject()) {
                if (editor)
                    editor->LinkData(icon, nullptr);
                else
                    icon->SetDataObject(nullptr);
            }
        } else {
            // Any other data object gives way to the host link the user asked for.
            if (!link) {
                // The raw pointer is taken before the move, because made is empty afterwards; link
                // then points at the object the icon or the editor now holds.
                auto made = std::make_unique<THostObjectLink>(icon);
                link = made.get();
                if (editor)
                    editor->LinkData(icon, std::move(made));
                else
                    icon->SetDataObject(std::move(made));
            }
            const QString adress = FAdress->text().trimmed();
            // The address is set only when it differs, so an unchanged binding gets no SetAdress
            // call.
            if (link->Adress() != adress)
                link->SetAdress(adress);
        }
        // Likewise the picture index is written only when the user chose a different one.
        if (FImageIndex != icon->ImageIndex())
            icon->SetImageIndex(FImageIndex);
    }
    if (FText) {
        if (auto *text = dynamic_cast<TGTextObject *>(&FObject))
            text->SetCaption(TrimRight(FText->toPlainText()));
        else if (auto *frame = dynamic_cast<TGTextFrame *>(&FObject))
            frame->SetCaption(TrimRight(FText->toPlainText()));
    }
    if (FRtf) {
        // Loading the document re-renders the frame.
        if (auto *frame = dynamic_cast<TGRTFFrame *>(&FObject)) {
            // The edited document goes back into the frame the same way it came out, as RTF
            // written and read again.
            Rtf::ReadInto(Rtf::Write(*FRtf->document()), *frame->RTF());
            frame->Invalidate();
        }
    }
    if (editor) {
        editor->DoAfterChanged();
        // The map is redrawn once, after the whole change is closed.
        editor->InvalidateMap();
    }
}

bool TIconEditorForm::Edit(TAbstractGObject &object, TGObjEditor *editor, TShellHooks &hooks, QWidget *parent,
                           TContext context)
{
    // The form lives on the stack, so its widgets are still there for Apply after the dialog has
    // closed.
    TIconEditorForm form(object, hooks, parent, std::move(context));
    // Placement is restored under kWndPosKey before the dialog runs.
    LoadWindowPos(&form, kWndPosKey);
    const int result = hooks.Exec(form);
    try {
        // The placement is saved for Ok and Cancel alike, before the result is looked at.
        SaveWindowPos(&form, kWndPosKey);
    } catch (const EKorvaneError &) {
        // A placement that cannot be kept only costs the position next time.
    }
    // Cancel leaves the object exactly as it was, since nothing was written before Apply.
    if (result != QDialog::Accepted)
        return false;
    form.Apply(editor);
    return true;
}
