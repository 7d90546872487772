/*
 * Builds a two-tab dialog that shows a project's properties and statistics and hands back the
 * edited values. The constructor first builds both pages, which create every control, and only
 * then loads the properties into them. Properties() starts from the copy kept in FOriginal and
 * overwrites just the fields the controls hold, and IsChanged and BindingChanged compare against
 * that copy. The password is tracked apart from the other fields: only a typed edit marks it.
 * UpdateEnabled keeps the server and backup groups enabled in step with their check boxes.
 */
#include "app/TProjectPropertiesDialog.h"

#include "server/ServerAddress.h"
#include "widgets/TDialogButtons.h"

#include "widgets/FolderPicker.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// An invalid time, meaning the file system gave no such fact, leaves the cell empty instead of
// showing a date.
QString FileTime(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy hh:mm.ss")) : QString();
}

} // namespace

TProjectPropertiesDialog::TProjectPropertiesDialog(const TProjectProperties &properties,
                                                   const TProjectStatistics &statistics, bool HasPassword,
                                                   QWidget *parent)
    : QDialog(parent)
    , FOriginal(properties)
{
    setObjectName(QStringLiteral("ProjectPropertiesDialog"));
    setWindowTitle(QStringLiteral("Свойства проекта"));
    // This is the default picker. The field is public so it can be replaced, and the browse button
    // does nothing while it is empty.
    BrowseFolder = [this](const QString &initial) {
        return BrowseForFolder(QStringLiteral("Выбор папки для резервных копий"), 0, initial, this);
    };

    // The pages must be built before any value is set, because MakeGeneral and MakeStatistics
    // create the controls that the lines below fill.
    auto *pages = new QTabWidget(this);
    pages->addTab(MakeGeneral(statistics), QStringLiteral("Общие"));
    pages->addTab(MakeStatistics(statistics), QStringLiteral("Статистика"));
    QDialogButtonBox *buttons = OkCancelButtons(this);
    auto *column = new QVBoxLayout(this);
    column->addWidget(pages, 1);
    column->addWidget(buttons);

    // The project keeps its comment with CR LF between lines.
    FComment->setPlainText(QString(properties.ProjectComment).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    FBinding->setChecked(properties.ServerBinding);
    FServerAdress->setText(properties.ServerAdress);
    FServerLogin->setText(properties.ServerLogin);
    // The box starts empty even when a password is held; the placeholder only hints at it.
    FPassword->setPlaceholderText(HasPassword ? QStringLiteral("скрытый пароль") : QString());
    // textEdited fires only on edits made by the user, not on setText or clear. FPasswordEdited
    // therefore tells Password and BindingChanged whether the text is new input.
    connect(FPassword, &QLineEdit::textEdited, this, [this] { FPasswordEdited = true; });
    FBackUpOnSave->setChecked(properties.BackUpOnSave);
    FBackUpFolder->setText(properties.BackUpFolder);
    // A stored count of 0 means no deletion. The box is then unchecked, but the day field still
    // shows 0.
    FDelOld->setChecked(properties.BackUpDelOld != 0);
    FDelOldDays->setText(QString::number(properties.BackUpDelOld));
    // setChecked emits toggled only when the state changes, so without this call a value equal to
    // the default would leave the groups' enabled state unset.
    UpdateEnabled();
}

QWidget *TProjectPropertiesDialog::MakeGeneral(const TProjectStatistics &statistics)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    // completeBaseName drops the folder and the last extension: /home/a/net.v1.kvn gives net.v1.
    // An empty FileName gives an empty box.
    FFileName = new QLineEdit(QFileInfo(statistics.FileName).completeBaseName(), page);
    FFileName->setObjectName(QStringLiteral("ProjectFileName"));
    FFileName->setReadOnly(true);
    form->addRow(QStringLiteral("Имя файла"), FFileName);
    FComment = new QPlainTextEdit(page);
    FComment->setObjectName(QStringLiteral("ProjectComment"));
    FComment->setMaximumHeight(90);
    form->addRow(QStringLiteral("Коментарий"), FComment);
    column->addLayout(form);

    // The binding changes only through a server session, which this window does not
    // hold; the stored binding is shown as it is.
    FBinding = new QCheckBox(QStringLiteral("Связать проект с сервером NodeLedger"), page);
    FBinding->setObjectName(QStringLiteral("ProjectServerBinding"));
    connect(FBinding, &QCheckBox::toggled, this, &TProjectPropertiesDialog::UpdateEnabled);
    FServerGroup = new QGroupBox(QStringLiteral("Параметры подключения к серверу"), page);
    auto *serverForm = new QFormLayout(FServerGroup);
    serverForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    FServerAdress = new QLineEdit(FServerGroup);
    FServerAdress->setPlaceholderText(QStringLiteral("https://"));
    serverForm->addRow(QStringLiteral("Полный адрес сервера (с префиксом http:// или https://)"), FServerAdress);
    FServerLogin = new QLineEdit(FServerGroup);
    serverForm->addRow(QStringLiteral("Имя пользователя"), FServerLogin);
    FPassword = new QLineEdit(FServerGroup);
    FPassword->setEchoMode(QLineEdit::Password);
    serverForm->addRow(QStringLiteral("Пароль"), FPassword);
    column->addWidget(FBinding);
    column->addWidget(FServerGroup);

    FBackUpOnSave = new QCheckBox(QStringLiteral("Создавать резервные копии при сохранении"), page);
    FBackUpOnSave->setObjectName(QStringLiteral("ProjectBackUpOnSave"));
    FBackUpGroup = new QGroupBox(QStringLiteral("Резервные копии"), page);
    FBackUpGroup->setObjectName(QStringLiteral("ProjectBackUpGroup"));
    auto *backUpColumn = new QVBoxLayout(FBackUpGroup);
    backUpColumn->addWidget(new QLabel(QStringLiteral("Каталог для хранения резервных копий"), FBackUpGroup));
    auto *folderRow = new QHBoxLayout;
    FBackUpFolder = new QLineEdit(FBackUpGroup);
    FBackUpFolder->setObjectName(QStringLiteral("ProjectBackUpFolder"));
    FBrowse = new QToolButton(FBackUpGroup);
    FBrowse->setObjectName(QStringLiteral("ProjectBackUpBrowse"));
    FBrowse->setText(QStringLiteral("..."));
    folderRow->addWidget(FBackUpFolder, 1);
    folderRow->addWidget(FBrowse);
    backUpColumn->addLayout(folderRow);
    auto *daysRow = new QHBoxLayout;
    FDelOld = new QCheckBox(QStringLiteral("Удалять резервные копии старше"), FBackUpGroup);
    FDelOld->setObjectName(QStringLiteral("ProjectBackUpDelOld"));
    FDelOldDays = new QLineEdit(FBackUpGroup);
    FDelOldDays->setObjectName(QStringLiteral("ProjectBackUpDelOldDays"));
    // The validator accepts up to ten digits, and the field may be empty. A value beyond quint32
    // fails toUInt in Properties and is stored as 0.
    FDelOldDays->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), FDelOldDays));
    FDelOldDays->setMaximumWidth(70);
    daysRow->addWidget(FDelOld);
    daysRow->addWidget(FDelOldDays);
    daysRow->addWidget(new QLabel(QStringLiteral("дней (0 не удалять)"), FBackUpGroup));
    daysRow->addStretch(1);
    backUpColumn->addLayout(daysRow);
    column->addWidget(FBackUpOnSave);
    column->addWidget(FBackUpGroup);
    column->addStretch(1);

    connect(FBackUpOnSave, &QCheckBox::toggled, this, &TProjectPropertiesDialog::UpdateEnabled);
    connect(FDelOld, &QCheckBox::toggled, this, &TProjectPropertiesDialog::UpdateEnabled);
    connect(FBrowse, &QToolButton::clicked, this, [this] {
        if (!BrowseFolder)
            return;
        QString folder = BrowseFolder(FBackUpFolder->text());
        // Empty means the picker was cancelled, so the field keeps its current text.
        if (folder.isEmpty())
            return;
        // Folders the program sets end with the separator.
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
            folder += QLatin1Char('/');
        FBackUpFolder->setText(folder);
    });
    return page;
}

QWidget *TProjectPropertiesDialog::MakeStatistics(const TProjectStatistics &statistics)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    FStatistics = new QTreeWidget(page);
    FStatistics->setObjectName(QStringLiteral("ProjectStatistics"));
    FStatistics->setRootIsDecorated(false);
    FStatistics->setHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Значение")});
    const auto add = [this](const QString &name, const QString &value) {
        new QTreeWidgetItem(FStatistics, QStringList{name, value});
    };
    add(QStringLiteral("Изображений"), QString::number(statistics.Pictures));
    // Integer division gives whole kilobytes, so 1536 bytes shows as 1 kB.
    add(QStringLiteral("Размер изображений"), QString::number(statistics.PicturesSize / 1024) + QStringLiteral(" kB"));
    add(QStringLiteral("Шаблонов"), QString::number(statistics.Templates));
    add(QStringLiteral("Хостов (включая кеш)"), QString::number(statistics.Hosts));
    const QFileInfo file(statistics.FileName);
    // A project that was never saved, or a path that is not a regular file, shows only the four
    // counts.
    if (!statistics.FileName.isEmpty() && file.isFile()) {
        add(QStringLiteral("Размер файла"), QString::number(file.size() / 1024) + QStringLiteral("kB"));
        // Not every file system keeps a birth time; the status change is the nearest.
        const QDateTime born = file.birthTime().isValid() ? file.birthTime() : file.metadataChangeTime();
        add(QStringLiteral("Файл создан"), FileTime(born));
        add(QStringLiteral("Последнее обращение"), FileTime(file.lastRead()));
        add(QStringLiteral("Файл изменен"), FileTime(file.lastModified()));
    }
    FStatistics->resizeColumnToContents(0);
    column->addWidget(FStatistics);
    return page;
}

// FDelOld sits inside FBackUpGroup, so its isEnabled follows that group. The day field needs both
// check boxes on: with backups on and delete-old off, it stays disabled.
void TProjectPropertiesDialog::UpdateEnabled()
{
    FServerGroup->setEnabled(FBinding->isChecked());
    FBackUpGroup->setEnabled(FBackUpOnSave->isChecked());
    FDelOldDays->setEnabled(FDelOld->isChecked() && FDelOld->isEnabled() && FBackUpOnSave->isChecked());
}

TProjectProperties TProjectPropertiesDialog::Properties() const
{
    // Starting from FOriginal keeps any field the dialog does not show; every shown field is
    // overwritten below.
    TProjectProperties p = FOriginal;
    // This is the reverse of the constructor's conversion, so a comment stored with CR LF and left
    // untouched compares equal to FOriginal.
    p.ProjectComment = FComment->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    p.BackUpOnSave = FBackUpOnSave->isChecked();
    p.BackUpFolder = FBackUpFolder->text();
    bool number = false;
    const quint32 days = FDelOldDays->text().toUInt(&number);
    // The && binds before ?:. With the box checked and "30" in the field, the result is 30. With
    // the box checked and the field empty, toUInt fails and the result is 0. With the box
    // unchecked, the result is 0 whatever the field holds.
    p.BackUpDelOld = FDelOld->isChecked() && number ? days : 0;
    p.ServerBinding = FBinding->isChecked();
    // The address is trimmed and then passed through ServerAddress::Normalize, and BindingChanged
    // compares this form.
    p.ServerAdress = ServerAddress::Normalize(FServerAdress->text().trimmed());
    p.ServerLogin = FServerLogin->text().trimmed();
    return p;
}

bool TProjectPropertiesDialog::BindingChanged() const
{
    const TProjectProperties p = Properties();
    // The values come through Properties, so the address compared is the normalized one. The
    // password counts as changed once anything was typed into it, even if the same text was
    // retyped.
    return p.ServerBinding != FOriginal.ServerBinding || p.ServerAdress != FOriginal.ServerAdress ||
           p.ServerLogin != FOriginal.ServerLogin || FPasswordEdited;
}

QString TProjectPropertiesDialog::Password() const
{
    // Empty when the box was never edited, so the caller keeps the held password. It is also empty
    // when typed text was erased again, but BindingChanged still reports a change in that case.
    return FPasswordEdited ? FPassword->text() : QString();
}

void TProjectPropertiesDialog::ClearPassword()
{
    // clear() does not emit textEdited, so FPasswordEdited keeps its value.
    FPassword->clear();
}

QStringList TProjectPropertiesDialog::StatisticsLines() const
{
    QStringList lines;
    // Rows come in the order MakeStatistics added them: four lines, or eight when the file rows
    // were shown.
    for (int i = 0; i < FStatistics->topLevelItemCount(); ++i)
        lines.append(FStatistics->topLevelItem(i)->text(0) + QLatin1Char('|') + FStatistics->topLevelItem(i)->text(1));
    return lines;
}
