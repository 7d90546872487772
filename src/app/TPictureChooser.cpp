/*
 * Shows a picture store as an icon-mode list whose rows match the store's indexes one to one, so a
 * selected row is a picture index. Each add or delete is followed by Rebuild, which redraws every
 * thumbnail and keeps the previous selection where it still fits; UpdateButtons then enables Ok
 * and delete only while a row is selected. Adding reads each file whole, refuses images Qt cannot
 * decode and sets without the store mark, and reports all failures in one warning. The callbacks
 * UsedGUIDs, PicturesChanged and ProjectChanged let the owner check usage and react to changes;
 * each runs only when set.
 */
#include "app/TPictureChooser.h"

#include "core/EKorvaneError.h"
#include "gobjects/TGPictureList.h"
#include "widgets/TShellHooks.h"

#include <QBuffer>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Изображения");

// Decides by extension alone, ignoring case; the content is checked later against the store mark.
bool IsPictureSet(const QString &name)
{
    return name.endsWith(QStringLiteral(".kpics"), Qt::CaseInsensitive);
}

// Copies the bytes because QBuffer needs a non-const array; true when any format QImageReader
// knows yields a non-null image.
bool Decodes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return !reader.read().isNull();
}

// An open failure becomes an EKorvaneError carrying the file name and the system's reason, which
// AddFile turns into its returned message.
QByteArray ReadWhole(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EKorvaneError(name + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

} // namespace

QString TPictureChooser::AddFilter()
{
    return QStringLiteral("Изображения|*.bmp;*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.kpics");
}

TPictureChooser::TPictureChooser(TGPictureList &store, TShellHooks &hooks, QWidget *parent)
    : QDialog(parent)
    , FStore(store)
    , FHooks(hooks)
    , FList(new QListWidget)
{
    setObjectName(QStringLiteral("PictureChooser"));
    setWindowTitle(kCaption);
    resize(680, 460);

    auto *group = new QGroupBox(QStringLiteral("Доступные изображения"), this);
    auto *groupColumn = new QVBoxLayout(group);
    // Created without a parent in the initializer list, it is parented to the group box here.
    FList->setParent(group);
    FList->setObjectName(QStringLiteral("PictureList"));
    FList->setViewMode(QListView::IconMode);
    FList->setIconSize(QSize(ThumbWidth, ThumbHeight));
    // The grid cell is 16 px wider and 30 px taller than the thumbnail, leaving room for the size
    // caption below it.
    FList->setGridSize(QSize(ThumbWidth + 16, ThumbHeight + 30));
    FList->setResizeMode(QListView::Adjust);
    FList->setMovement(QListView::Static);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setUniformItemSizes(true);
    groupColumn->addWidget(FList);
    connect(FList, &QListWidget::itemSelectionChanged, this, &TPictureChooser::UpdateButtons);
    // A double click selects the item and accepts directly, so it works even when nothing was
    // selected before.
    connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item) {
            FList->setCurrentItem(item);
            accept();
        }
    });

    FAdd = new QPushButton(QStringLiteral("Добавить"), this);
    FAdd->setObjectName(QStringLiteral("PictureAdd"));
    FDelete = new QPushButton(QStringLiteral("Удалить"), this);
    FDelete->setObjectName(QStringLiteral("PictureDelete"));
    FSave = new QPushButton(QStringLiteral("Сохранить"), this);
    FSave->setObjectName(QStringLiteral("PictureSave"));
    FSave->setToolTip(QStringLiteral("Сохранить набор изображений"));
    connect(FAdd, &QPushButton::clicked, this, [this] {
        int type = 1;
        const QStringList names = FHooks.ChooseFiles(this, TShellHooks::fdOpenMany, AddFilter(), QString(), type);
        if (!names.isEmpty())
            AddFiles(names);
    });
    connect(FDelete, &QPushButton::clicked, this, &TPictureChooser::DeleteSelected);
    connect(FSave, &QPushButton::clicked, this, &TPictureChooser::SaveStore);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    FOk->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Accepting needs a selection; without one the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Chosen() >= 0)
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(FAdd);
    row->addWidget(FDelete);
    row->addWidget(FSave);
    row->addStretch(1);
    row->addWidget(buttons);
    auto *column = new QVBoxLayout(this);
    column->addWidget(group, 1);
    column->addLayout(row);
    Rebuild();
}

int TPictureChooser::Chosen() const
{
    const QList<QListWidgetItem *> selected = FList->selectedItems();
    // Single selection mode means the first selected item is the only one.
    return selected.isEmpty() ? -1 : FList->row(selected.first());
}

void TPictureChooser::Select(int index)
{
    // Any out-of-range index, -1 included, clears the selection.
    if (index >= 0 && index < FList->count())
        FList->setCurrentRow(index);
    else
        FList->clearSelection();
}

void TPictureChooser::Rebuild()
{
    // Remembered before clear, which drops the selection.
    const int selected = Chosen();
    FList->clear();
    for (int i = 0; i < FStore.Count(); ++i) {
        // Each thumbnail starts transparent so uncovered areas of the 140 × 90 cell stay empty.
        QImage thumb(ThumbWidth, ThumbHeight, QImage::Format_ARGB32_Premultiplied);
        thumb.fill(Qt::transparent);
        {
            QPainter painter(&thumb);
            FStore.Draw(painter, TRect(0, 0, ThumbWidth, ThumbHeight), i, doStreach | doProp | doNoZoom);
        }
        const TRect bounds = FStore.GetPicBounds(i);
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)),
                                         QStringLiteral("%1x%2").arg(bounds.Width()).arg(bounds.Height()), FList);
        item->setToolTip(FStore.IdxToGUID(i));
    }
    // Example: row 5 selected before and 3 pictures now selects row 2; -1, or an empty list (min
    // gives -1), clears the selection.
    Select(std::min(selected, FList->count() - 1));
    UpdateButtons();
}

void TPictureChooser::UpdateButtons()
{
    const bool chosen = Chosen() >= 0;
    FOk->setEnabled(chosen);
    FDelete->setEnabled(chosen);
}

QString TPictureChooser::AddFile(const QString &name)
{
    const QString shown = QFileInfo(name).fileName();
    try {
        const QByteArray bytes = ReadWhole(name);
        if (!IsPictureSet(name)) {
            // The store keeps whatever bytes it is given; a picture that would only
            // ever show the placeholder is refused here instead.
            if (!Decodes(bytes))
                return QStringLiteral("%1: файл не содержит изображения, которое можно прочитать").arg(shown);
            FStore.AddOriginalStream(bytes);
            return QString();
        }
        // A set file must begin with the store mark; anything else is refused before parsing.
        if (!bytes.startsWith(TGPictureList::StoreMark()))
            return QStringLiteral("%1: файл не является набором изображений").arg(shown);
        // Parsed into a temporary list; each of its pictures is passed to the store with its own
        // GUID.
        TGPictureList set;
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        set.ReadFromStream(buffer);
        for (int i = 0; i < set.Count(); ++i)
            FStore.AddOriginalStream(set.GetItemStream(i), set.IdxToGUID(i));
        return QString();
    } catch (const EKorvaneError &error) {
        return error.Message();
    }
}

void TPictureChooser::AddFiles(const QStringList &names)
{
    QStringList failures;
    const int before = FStore.Count();
    for (const QString &name : names) {
        const QString failure = AddFile(name);
        if (!failure.isEmpty())
            failures.append(failure);
    }
    // Runs only when the picture count changed, so a batch that added nothing does not notify.
    if (FStore.Count() != before && PicturesChanged)
        PicturesChanged();
    // Rebuilt even when nothing was added, which keeps the selection as it was.
    Rebuild();
    if (!failures.isEmpty())
        FHooks.Ask(this, QMessageBox::Warning, kCaption,
                   QStringLiteral("Не удалось добавить:\n") + failures.join(QLatin1Char('\n')), QMessageBox::Ok);
}

void TPictureChooser::DeleteSelected()
{
    const int index = Chosen();
    if (index < 0)
        return;
    const QString guid = FStore.IdxToGUID(index);
    // Asks only when the callback is set and lists this GUID; No and Cancel both keep the picture.
    // Without UsedGUIDs the picture is deleted without asking.
    if (UsedGUIDs && UsedGUIDs().contains(guid) &&
        FHooks.Ask(this, QMessageBox::Warning, QStringLiteral("Удаление изображения"),
                   QStringLiteral("Изображение используется как минимум на одной из схем или в шаблонах. Удалить "
                                  "это изображение в любом случае?."),
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    FStore.Delete(index);
    if (PicturesChanged)
        PicturesChanged();
    if (ProjectChanged)
        ProjectChanged();
    Rebuild();
}

void TPictureChooser::SaveStore()
{
    int type = 1;
    const QStringList names =
        FHooks.ChooseFiles(this, TShellHooks::fdSave, QStringLiteral("Набор изображений|*.kpics"),
                           QStringLiteral(".kpics"), type);
    if (names.isEmpty())
        return;
    // Also when writing throws, ProjectChanged still runs if the store had unsaved changes.
    const bool changed = FStore.Changed();
    try {
        FStore.WriteToFile(names.first());
    } catch (const EKorvaneError &error) {
        FHooks.Ask(this, QMessageBox::Critical, kCaption, error.Message(), QMessageBox::Ok);
    }
    // Writing clears the store's changed flag, yet the project file still lacks them.
    if (changed && ProjectChanged)
        ProjectChanged();
}
