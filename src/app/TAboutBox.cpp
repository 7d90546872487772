/*
 * Builds the about dialog once, in its constructor. A logo sits on the left; the version line and
 * a rich-text description sit on the right; an OK button closes the dialog. The description takes
 * the home and forum addresses from TProgramInfo and the Qt version in use when the program runs.
 */
#include "app/TAboutBox.h"

#include "app/TProgramInfo.h"
#include "app/TToolImages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));

    auto *logo = new QLabel(this);
    logo->setPixmap(TToolImages::Logo(96));
    logo->setAlignment(Qt::AlignTop);

    auto *name = new QLabel(TProgramInfo::VersionText(), this);
    QFont big = name->font();
    // The version line is drawn 1.6 times the label's default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);

    // The addresses are HTML-escaped because they are placed into rich text, both as href values
    // and as visible text. A character such as "&" would otherwise be read as markup.
    const QString home = TProgramInfo::HomePageUrl().toHtmlEscaped();
    const QString forum = TProgramInfo::ForumUrl().toHtmlEscaped();
    auto *text = new QLabel(this);
    text->setTextFormat(Qt::RichText);
    // Links open in the system browser instead of raising linkActivated.
    text->setOpenExternalLinks(true);
    text->setWordWrap(true);
    text->setText(QStringLiteral("<p>Карты сети с наблюдением за узлами: схемы, значки, привязанные к "
                                 "адресам, опрос узлов и команды для них.</p>"
                                 "<p>Сайт: <a href=\"%1\">%1</a><br>Форум: <a href=\"%2\">%2</a></p>"
                                 "<p style=\"color:#6b7280\">© Halvo. Qt %3.</p>")
                      .arg(home, forum, QString::fromLatin1(qVersion())));
    text->setMinimumWidth(340);

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(text);
    // The stretch keeps the texts at the top when the logo is taller.
    texts->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    row->addWidget(logo);
    row->addLayout(texts, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->addLayout(row);
    column->addWidget(buttons);
}
