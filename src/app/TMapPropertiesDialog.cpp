#include "app/TMapPropertiesDialog.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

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
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr QSize kPreviewSize(160, 100);

QColor ToQColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TColor FromQColor(const QColor &c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

} // namespace

TMapPropertiesDialog::TMapPropertiesDialog(TGObjEditor &map, QWidget *parent)
    : QDialog(parent)
    , FMap(map)
    , FPages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("MapPropertiesDialog"));
    setWindowTitle(QStringLiteral("Свойства схемы"));
    FPages->addTab(MakeParameters(), QStringLiteral("Параметры"));
    const int publishing = FPages->addTab(MakePublishing(), QStringLiteral("Публикация"));
    // Publishing needs an on-line server session; the window says when there is one.
    FPages->setTabEnabled(publishing, false);
    FPages->addTab(MakeMore(), QStringLiteral("Дополнительно"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *column = new QVBoxLayout(this);
    column->addWidget(FPages);
    column->addWidget(buttons);

    FTitle->setText(map.Title());
    FDescription->setPlainText(map.Description());
    FAlpha->setValue(255 - map.BgAlpha());
    SetColor(map.Color());
    SetBackgroundIdx(map.BackgroundIdx());
}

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
        if (!ChoosePicture)
            return;
        const int chosen = ChoosePicture();
        if (chosen >= 0)
            SetBackgroundIdx(chosen);
    });
    auto *reset = new QPushButton(QStringLiteral("Сброс изображения"), page);
    reset->setObjectName(QStringLiteral("MapBackgroundReset"));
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
    auto *security = new QGroupBox(QStringLiteral("Безопасность"), page);
    auto *securityColumn = new QVBoxLayout(security);
    auto *users = new QTreeWidget(security);
    users->setHeaderLabels({QStringLiteral("Пользователь"), QStringLiteral("Полные"), QStringLiteral("Чтение"),
                            QStringLiteral("Запись")});
    securityColumn->addWidget(users);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("Добавить пользователя"), security));
    buttons->addWidget(new QPushButton(QStringLiteral("Удалить"), security));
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

void TMapPropertiesDialog::SetBackgroundIdx(int index)
{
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
    if (FPages->isTabEnabled(1))
        FMap.SetForceToAll(FForceToAll->isChecked());
}

void TMapPropertiesDialog::SetOnLine(bool OnLine)
{
    FPages->setTabEnabled(1, OnLine);
}

bool TMapPropertiesDialog::PublishWanted() const
{
    return FPages->isTabEnabled(1) && FPublish->isChecked();
}
