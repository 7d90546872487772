/*
 * Puts a caption label and a slider side by side and adds a context menu of fixed percents. Both
 * the slider and the menu items emit ZoomChosen. SetPosition moves the slider with its signals
 * blocked, so a zoom set from outside is shown but not reported back.
 */
#include "app/TZoomTrack.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>

TZoomTrack::TZoomTrack(QWidget *parent)
    : QWidget(parent)
    , FCaption(new QLabel(this))
    , FSlider(new QSlider(Qt::Horizontal, this))
    , FPopup(new QMenu(this))
{
    setObjectName(QStringLiteral("ZoomTrack"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    // Sized for the widest caption (300 per cent) plus 4 pixels, so the label keeps its width as
    // the value changes.
    FCaption->setMinimumWidth(FCaption->fontMetrics().horizontalAdvance(QStringLiteral("Масштаб 300%")) + 4);
    // The slider clamps values to this range: SetPosition(400) leaves the slider at 300, and the
    // caption shows that 300 because ShowCaption reads the slider's value back.
    FSlider->setRange(MinPercent, MaxPercent);
    FSlider->setPageStep(10);
    FSlider->setFixedWidth(120);
    row->addWidget(FCaption);
    row->addWidget(FSlider);

    FPopup->setObjectName(QStringLiteral("ZoomPopup"));
    for (int percent : {50, 70, 80, 100, 120, 150, 200, 300}) {
        QAction *item = FPopup->addAction(QStringLiteral("%1%").arg(percent));
        // A menu item reports its percent without moving the slider; the slider changes only if
        // the owner then calls SetPosition.
        connect(item, &QAction::triggered, this, [this, percent] { emit ZoomChosen(percent); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { FPopup->popup(mapToGlobal(at)); });
    connect(FSlider, &QSlider::valueChanged, this, [this](int percent) {
        ShowCaption(percent);
        emit ZoomChosen(percent);
    });
    // Runs with signals blocked, so construction emits no ZoomChosen.
    SetPosition(100);
}

int TZoomTrack::Position() const
{
    return FSlider->value();
}

void TZoomTrack::SetPosition(int percent)
{
    const QSignalBlocker quiet(FSlider);
    FSlider->setValue(percent);
    ShowCaption(FSlider->value());
}

void TZoomTrack::ShowCaption(int percent)
{
    FCaption->setText(QStringLiteral("Масштаб %1%").arg(percent));
}
