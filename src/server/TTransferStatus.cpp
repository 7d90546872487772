/*
 * A small frameless status window: a fixed header over a row of action, percent and counter
 * labels. It starts fully transparent, and a 150 ms timer makes it opaque on the fourth tick,
 * about 600 ms after creation. Progress copies a transfer's info into the labels.
 */
#include "server/TTransferStatus.h"

#include "server/TServerTypes.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {
QLabel *PlainLabel(const QString &Text, QWidget *Parent)
{
    auto *label = new QLabel(Text, Parent);
    // Plain text, so an action text is shown as written and never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

TTransferStatus::TTransferStatus(const QString &Action, QWidget *Parent)
    : QDialog(Parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setFixedSize(188, 34);
    setStyleSheet(QStringLiteral("background: white"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 1, 4, 1);
    grid->setSpacing(0);
    grid->addWidget(PlainLabel(QStringLiteral("Обращение к серверу..."), this), 0, 0, 1, 2);
    FAction = PlainLabel(Action, this);
    FPercent = PlainLabel(QString(), this);
    FCounter = PlainLabel(QString(), this);
    grid->addWidget(FAction, 1, 0);
    grid->addWidget(FPercent, 1, 1);
    grid->addWidget(FCounter, 1, 2);
    setWindowOpacity(0.0);
    FAnimation = new QTimer(this);
    connect(FAnimation, &QTimer::timeout, this, &TTransferStatus::Tick);
    FAnimation->start(150);
    // Centred over the parent's geometry; with no parent the window system places it.
    if (Parent)
        move(Parent->geometry().center() - rect().center());
}

void TTransferStatus::Tick()
{
    // The timer keeps running, but opacity is set only once because FTicks passes 4 after that.
    if (++FTicks == 4)
        setWindowOpacity(1.0);
}

QString TTransferStatus::PercentText(qint64 Done, qint64 Total)
{
    // With no total the transfer counts as done. Otherwise 1 of 3 gives 33.33 and "33% ", and 1 of
    // 8 gives 12.5, which nearbyint rounds to "12% ".
    if (Total <= 0)
        return QStringLiteral("100%");
    return QString::number(qint64(std::nearbyint(double(Done) * 100.0 / double(Total)))) + QStringLiteral("% ");
}

void TTransferStatus::Progress(const TTransferProcessInfoData &Info)
{
    FAction->setText(Info.FCurrentAction);
    FPercent->setText(PercentText(Info.FCurrentByteSent, Info.FByteTotal));
    // Index over total, e.g. "2/5".
    FCounter->setText(QStringLiteral("%1/%2").arg(Info.FCurrentElementIdx).arg(Info.FTotalSendElement));
}
