/*
 * Edits a map's title, comment, fill colour, fill transparency and background picture, shows
 * read-only figures about it, and when on-line handles its publishing and access rights. The
 * constructor builds the pages and loads them from the map; Apply copies the edited values back
 * into it. Server work follows construction: SetOnLine enables the publishing page, and AskServer
 * sends up to three requests whose replies set matching Got flags. Every change ends in
 * UpdateEnabled, which works out from the Want and Got flags, the lock and the rights what may be
 * edited and whether the wait indicator runs. A published map starts read-only.
 */
#include "app/TMapPropertiesDialog.h"

#include "app/TToolImages.h"
#include "core/TValueList.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "navigator/filter/TFilterEditor.h"
#include "navigator/filter/TFilterGroupBox.h"
#include "server/ServerLockReply.h"
#include "server/ServerReply.h"
#include "server/TMapRightsTable.h"
#include "server/TNLServerCoonnectionManager.h"
#include "server/TNLServerMapData.h"
#include "server/TUserChoiceDialog.h"
#include "widgets/TDialogButtons.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr QSize kPreviewSize(160, 100);
constexpr int kLockReply = 1025;
constexpr int kPropertiesReply = 1026;
constexpr int kUsersReply = 1027;

// TColor keeps red in the low byte, green in the next and blue in the third: 0x0080FF gives red
// 255, green 128, blue 0.
QColor ToQColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The inverse packing; the chosen colour's alpha is dropped.
TColor FromQColor(const QColor &c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

} // namespace

TMapPropertiesDialog::TMapPropertiesDialog(TGObjEditor &map, QWidget *parent)
    : QDialog(parent)
    , FMap(map)
    , FPages(new QTabWidget(this))
    , FMayChangeProps(!map.IsPublished())
    , FMayEdit(!map.IsPublished())
    , FHadFilter(!map.UpdateFilter().isEmpty())
    , FUsers(std::make_unique<TValueList>())
{
    setObjectName(QStringLiteral("MapPropertiesDialog"));
    setWindowTitle(QStringLiteral("Свойства схемы"));
    FPages->addTab(MakeParameters(), QStringLiteral("Параметры"));
    const int publishing = FPages->addTab(MakePublishing(), QStringLiteral("Публикация"));
    // Publishing needs an on-line server session; the window says when there is one.
    FPages->setTabEnabled(publishing, false);
    FPages->addTab(MakeMore(), QStringLiteral("Дополнительно"));
    // The notices about new computers are not offered yet: their page stays hidden,
    // and a filter the map already has goes back to it unchanged.
    const int synchronization = FPages->addTab(MakeSynchronization(), QStringLiteral("Синхронизация"));
    FPages->setTabVisible(synchronization, false);

    QDialogButtonBox *buttons = OkCancelButtons(this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    FWaitImage = new QLabel(this);
    FWaitText = new QLabel(QStringLiteral("Обращение к серверу..."), this);
    FWaitText->setObjectName(QStringLiteral("MapServerWait"));
    FWaitAnimation = new QTimer(this);
    FWaitAnimation->setInterval(100);
    connect(FWaitAnimation, &QTimer::timeout, this, [this] {
        // Steps through the transfer images one frame every 100 ms and wraps round to the first
        // after the last.
        FWaitFrame = (FWaitFrame + 1) % (TToolImages::tiTransferLast - TToolImages::tiTransferFirst + 1);
        FWaitImage->setPixmap(TToolImages::Pixmap(TToolImages::Image(TToolImages::tiTransferFirst + FWaitFrame), 16));
    });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(FWaitImage);
    bottom->addWidget(FWaitText);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto *column = new QVBoxLayout(this);
    column->addWidget(FPages);
    column->addLayout(bottom);

    FTitle->setText(map.Title());
    FDescription->setPlainText(map.Description());
    // The slider holds 255 minus the map's value: BgAlpha 200 shows as 55 and Apply writes back
    // 255 - 55 = 200.
    FAlpha->setValue(255 - map.BgAlpha());
    SetColor(map.Color());
    SetBackgroundIdx(map.BackgroundIdx());
    FRights->SetRights(map.FullRight(), map.CanRead(), map.CanWrite());
    // Nothing has been asked of the server yet, so there is no wait, and a published map opens
    // with its fields read-only.
    UpdateEnabled();
}

TMapPropertiesDialog::~TMapPropertiesDialog() = default;

QWidget *TMapPropertiesDialog::MakeParameters()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    FTitle = new QLineEdit(page);
    FTitle->setObjectName(QStringLiteral("MapTitle"));
    form->addRow(QStringLiteral("Название страницы"), FTitle);
    FDescription = new QPlainTextEdit(page);
    FDescription->setObjectName(QStringLiteral("MapDescription"));
    FDescription->setMaximumHeight(80);
    form->addRow(QStringLiteral("Коментарий"), FDescription);
    FColorButton = new QToolButton(page);
    FColorButton->setObjectName(QStringLiteral("MapColor"));
    FColorButton->setFixedSize(48, 22);
    connect(FColorButton, &QToolButton::clicked, this, [this] {
        // The colour dialog starts from the current colour; cancelling gives an invalid colour,
        // which changes nothing.
        const QColor chosen = QColorDialog::getColor(ToQColor(FColor), this);
        if (chosen.isValid())
            SetColor(FromQColor(chosen));
    });
    form->addRow(QStringLiteral("Цвет заливки"), FColorButton);
    auto *alphaRow = new QHBoxLayout;
    FAlpha = new QSlider(Qt::Horizontal, page);
    FAlpha->setObjectName(QStringLiteral("MapAlpha"));
    FAlpha->setRange(0, 255);
    FAlphaValue = new QLabel(page);
    FAlphaValue->setMinimumWidth(30);
    alphaRow->addWidget(FAlpha, 1);
    alphaRow->addWidget(FAlphaValue);
    connect(FAlpha, &QSlider::valueChanged, this, [this](int v) {
        FAlphaValue->setNum(v);
        UpdatePreview();
    });
    form->addRow(QStringLiteral("Прозрачность заливки "), alphaRow);
    FBackground = new QToolButton(page);
    FBackground->setObjectName(QStringLiteral("MapBackground"));
    FBackground->setIconSize(kPreviewSize);
    FBackground->setFixedSize(kPreviewSize + QSize(6, 6));
    connect(FBackground, &QToolButton::clicked, this, [this] {
        // Picking a picture is left to whoever sets ChoosePicture: when unset the button does
        // nothing, and a negative choice keeps the current picture.
        if (!ChoosePicture)
            return;
        const int chosen = ChoosePicture();
        if (chosen >= 0)
            SetBackgroundIdx(chosen);
    });
    auto *reset = new QPushButton(QStringLiteral("Сброс изображения"), page);
    reset->setObjectName(QStringLiteral("MapBackgroundReset"));
    // -1 stands for no background picture in SetBackgroundIdx and UpdatePreview alike.
    connect(reset, &QPushButton::clicked, this, [this] { SetBackgroundIdx(-1); });
    auto *bgColumn = new QVBoxLayout;
    bgColumn->addWidget(FBackground);
    bgColumn->addWidget(reset, 0, Qt::AlignLeft);
    form->addRow(QStringLiteral("Фоновое изображение:"), bgColumn);
    return page;
}

QWidget *TMapPropertiesDialog::MakePublishing()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *publish = FPublish = new QCheckBox(QStringLiteral("Опубликовать схему на сервере NodeLedger"), page);
    publish->setChecked(FMap.IsPublished());
    auto *force = FForceToAll = new QCheckBox(QStringLiteral("Обязательная для загрузки схема"), page);
    force->setChecked(FMap.ForceToAll());
    publish->setObjectName(QStringLiteral("MapPublish"));
    force->setObjectName(QStringLiteral("MapForceToAll"));
    // Toggling publishing re-runs UpdateEnabled, because the force option and the security group
    // depend on it.
    connect(publish, &QCheckBox::toggled, this, &TMapPropertiesDialog::UpdateEnabled);
    auto *security = FSecurity = new QGroupBox(QStringLiteral("Безопасность"), page);
    auto *securityColumn = new QVBoxLayout(security);
    FRights = new TMapRightsTable(security);
    securityColumn->addWidget(FRights);
    auto *buttons = new QHBoxLayout;
    FAddUser = new QPushButton(QStringLiteral("Добавить пользователя"), security);
    FRemoveUser = new QPushButton(QStringLiteral("Удалить"), security);
    connect(FAddUser, &QPushButton::clicked, this, &TMapPropertiesDialog::AddUsers);
    // Removal goes straight to the rights table; adding needs the server's user list, see
    // AddUsers.
    connect(FRemoveUser, &QPushButton::clicked, FRights, &TMapRightsTable::RemoveSelected);
    buttons->addWidget(FAddUser);
    buttons->addWidget(FRemoveUser);
    buttons->addStretch(1);
    securityColumn->addLayout(buttons);
    column->addWidget(publish);
    column->addWidget(force);
    column->addWidget(security, 1);
    return page;
}

QWidget *TMapPropertiesDialog::MakeMore()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    TGObjectList *objects = FMap.GObjects();
    int links = 0;
    // An object counts as linked when it has a DataObject.
    for (int i = 0; i < objects->Count(); ++i)
        if (objects->Items(i)->DataObject())
            ++links;
    const QStringList lines{
        QStringLiteral("Идентфикатор схемы - ") + FMap.GUID(),
        QStringLiteral("Элементов - ") + QString::number(objects->Count()),
        QStringLiteral("Используется изображений - ") + QString::number(FMap.GetPicGUIDs().size()),
        QStringLiteral("Элементов связаных с узлами TCP/IP - ") + QString::number(links),
        QStringLiteral("Время последнего редактирования - ") + FMap.ChangeTime(),
        QStringLiteral("Создатель - ") + FMap.Owner(),
    };
    for (const QString &line : lines) {
        auto *label = new QLabel(line, page);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    column->addStretch(1);
    return page;
}

QWidget *TMapPropertiesDialog::MakeSynchronization()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    FNotify = new QCheckBox(QStringLiteral("Уведомлять о появлении новых компютеров"), page);
    FNotify->setChecked(FHadFilter);
    connect(FNotify, &QCheckBox::toggled, this, &TMapPropertiesDialog::UpdateEnabled);
    FFilterGroup = new TFilterGroupBox(page);
    FFilterGroup->Editor()->SetStructStr(FMap.UpdateFilter());
    // Read back from the editor rather than taken from the map, so Apply compares two strings in
    // the editor's own form and an untouched filter never looks changed.
    FShownFilter = FFilterGroup->Editor()->StructStr();
    column->addWidget(FNotify);
    column->addWidget(FFilterGroup, 1);
    return page;
}

void TMapPropertiesDialog::SetBackgroundIdx(int index)
{
    // Anything outside the global picture list becomes -1: index 5 with three pictures means no
    // picture.
    FBackgroundIdx = index >= 0 && index < TGPictureList::Global().Count() ? index : -1;
    UpdatePreview();
}

void TMapPropertiesDialog::SetColor(TColor color)
{
    FColor = color;
    FColorButton->setStyleSheet(QStringLiteral("background-color: %1;").arg(ToQColor(color).name()));
    UpdatePreview();
}

void TMapPropertiesDialog::UpdatePreview()
{
    QImage preview(kPreviewSize, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::white);
    QPainter p(&preview);
    const int position = FAlpha->value();
    // Traces: a slider at 255 with a picture shows only the picture, since the fill's opacity is
    // 0; at 0 the picture is skipped and the fill is opaque; at 100 the picture lies under the
    // fill at alpha 155. Without a picture the fill is always opaque.
    if (position != 0 && FBackgroundIdx >= 0)
        p.fillRect(preview.rect(), QBrush(TGPictureList::Global().Items(FBackgroundIdx)));
    const int opacity = FBackgroundIdx >= 0 ? 255 - position : 255;
    if (opacity > 0) {
        QColor fill = ToQColor(FColor);
        fill.setAlpha(opacity);
        p.fillRect(preview.rect(), fill);
    }
    p.end();
    FBackground->setIcon(QPixmap::fromImage(preview));
}

void TMapPropertiesDialog::Apply()
{
    FMap.SetBackgroundIdx(FBackgroundIdx);
    FMap.SetColor(FColor);
    FMap.SetBgAlpha(quint8(255 - FAlpha->value()));
    FMap.SetDescription(FDescription->toPlainText());
    FMap.SetTitle(FTitle->text());
    // A filter read back unedited stays as the map keeps it, and the map unchanged.
    if (FHadFilter) {
        const QString filter = FFilterGroup->Editor()->StructStr();
        if (filter != FShownFilter) {
            FMap.SetUpdateFilter(filter);
            FMap.SetChanged(true);
        }
    }
    // Tab 1 is the publishing page, which only SetOnLine enables; off-line these settings stay as
    // the map has them. Whether to publish is not written here but read through PublishWanted.
    if (FPages->isTabEnabled(1)) {
        FMap.SetForceToAll(FForceToAll->isChecked());
        FMap.SetFullRight(FRights->Rights(TMapRightsTable::rcFull));
        FMap.SetCanRead(FRights->Rights(TMapRightsTable::rcRead));
        FMap.SetCanWrite(FRights->Rights(TMapRightsTable::rcWrite));
    }
}

void TMapPropertiesDialog::SetOnLine(bool OnLine)
{
    FOnLine = OnLine;
    FPages->setTabEnabled(1, OnLine);
    UpdateEnabled();
}

void TMapPropertiesDialog::AskServer(TNLServerCoonnectionManager &Manager)
{
    FLogin = Manager.Login();
    // The login and the manager are passed on even when the server cannot be reached.
    FFilterGroup->SetManager(Manager);
    // Without a usable connection nothing is wanted, so no wait starts and the fields keep the
    // state the constructor gave them.
    if (!Manager.Enablied() || !Manager.OnLine() || Manager.OffLineMode())
        return;
    const QList<TSampeFormField> map{{QStringLiteral("mapid"), FMap.GUID()}};
    // The user list is asked for every map; the lock and the server's properties only for a
    // published one, whose editing depends on them.
    FWantUsers = true;
    Manager.SampleRequest(QStringLiteral("korvanetools.php?action=get_userlist"), this, map, kUsersReply,
                          [this](int, const QStringList &Reply) { UsersReplied(Reply); });
    if (FMap.IsPublished()) {
        FWantLock = FWantProps = true;
        Manager.SampleRequest(QStringLiteral("korvanetools.php?action=lock_map"), this, map, kLockReply,
                              [this](int, const QStringList &Reply) { LockReplied(Reply); });
        Manager.SampleRequest(QStringLiteral("korvanetools.php?action=get_map_prop"), this, map, kPropertiesReply,
                              [this](int, const QStringList &Reply) { PropertiesReplied(Reply); });
    }
    UpdateEnabled();
}

// Every answer, good or not, ends the wait for it: a refused lock or an unreadable
// reply leaves the map unchangeable instead of the dialog waiting for ever.
void TMapPropertiesDialog::LockReplied(const QStringList &Reply)
{
    TNLServerMapData ignored;
    const ServerLockReply::TOutcome outcome = ServerLockReply::Read(Reply, ignored).Outcome;
    // The map data in the reply is not kept; only a granted lock, with or without data, counts as
    // held.
    FLockHeld = outcome == ServerLockReply::lrGranted || outcome == ServerLockReply::lrGrantedNoData;
    FGotLock = true;
    UpdateEnabled();
}

void TMapPropertiesDialog::PropertiesReplied(const QStringList &Reply)
{
    QStringList payload;
    TNLServerMapData server;
    // A failed reply leaves the fields as read from the map and the rights as the constructor set
    // them.
    FGotProps = true;
    try {
        if (!ServerReply::IsOk(Reply, &payload))
            throw std::runtime_error("refused");
        server.SetUrlEncodedIni(ServerReply::Join(payload));
    } catch (const std::exception &) {
        UpdateEnabled();
        return;
    }
    FMayChangeProps = server.MayChangeProperties(FLogin);
    FMayEdit = server.MayWrite(FLogin);
    FTitle->setText(server.Title());
    FDescription->setPlainText(server.Description());
    // The server has properties for this map, so it is published, and the server's title, comment
    // and rights replace those read from the map.
    FPublish->setChecked(true);
    FForceToAll->setChecked(server.ForceToAll());
    FRights->SetRights(server.FullRights(), server.CanRead(), server.CanWrite());
    UpdateEnabled();
}

void TMapPropertiesDialog::UsersReplied(const QStringList &Reply)
{
    QStringList payload;
    FGotUsers = true;
    // Emptied first, so a refused reply leaves no users and keeps the add button disabled.
    FUsers->Clear();
    if (ServerReply::IsOk(Reply, &payload))
        FUsers->SetURLEncodedINI(ServerReply::Join(payload));
    UpdateEnabled();
}

bool TMapPropertiesDialog::WaitingForServer() const
{
    // A request that was never sent never counts as pending.
    return (FWantLock && !FGotLock) || (FWantProps && !FGotProps) || (FWantUsers && !FGotUsers);
}

void TMapPropertiesDialog::UpdateEnabled()
{
    const bool waiting = WaitingForServer();
    FWaitText->setVisible(waiting);
    FWaitImage->setVisible(waiting);
    if (waiting && !FWaitAnimation->isActive())
        FWaitAnimation->start();
    else if (!waiting)
        FWaitAnimation->stop();
    // When no lock was requested, as for an unpublished map or an unreachable server, the lock
    // counts as held.
    const bool locked = !FWantLock || FLockHeld;
    const bool edit = !waiting && FMayEdit && locked;
    FTitle->setReadOnly(!edit);
    FDescription->setReadOnly(!edit);
    // OK follows editing, so a dialog that may not change the map can only be cancelled.
    for (QWidget *w : std::initializer_list<QWidget *>{FColorButton, FAlpha, FBackground, FOk})
        w->setEnabled(edit);
    const bool props = !waiting && FMayChangeProps && locked;
    FPublish->setEnabled(props && FOnLine);
    // The force option follows the publish box as well as the right to change properties.
    FForceToAll->setEnabled(props && FPublish->isChecked());
    FSecurity->setEnabled(!waiting && FPublish->isChecked());
    // There must be an answered, non-empty user list to choose from.
    FAddUser->setEnabled(FGotUsers && FUsers->Count() > 0);
    FNotify->setEnabled(FOnLine && edit);
    // The filter stays disabled while the notice option is unchecked or itself disabled.
    FFilterGroup->setEnabled(FNotify->isEnabled() && FNotify->isChecked());
}

void TMapPropertiesDialog::AddUsers()
{
    // The default chooser is installed on first use, so a caller may set ChooseUsers beforehand; a
    // cancelled chooser gives an empty list and adds nobody.
    if (!ChooseUsers) {
        ChooseUsers = [this](const TValueList &Users) {
            TUserChoiceDialog chooser(Users, this);
            return chooser.exec() == QDialog::Accepted ? chooser.Checked() : QStringList();
        };
    }
    FRights->AddUsers(ChooseUsers(*FUsers));
}

bool TMapPropertiesDialog::PublishWanted() const
{
    // Off-line the publishing page is disabled, so publishing is never wanted, whatever the box
    // shows.
    return FPages->isTabEnabled(1) && FPublish->isChecked();
}
