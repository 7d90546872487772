/*
 * Shows one node's stored history for a chosen time span. The chart owns the span: the span
 * buttons and ShowLast set it, and each RangeChanged it raises runs Reload. Reload reads the
 * points and outages for that span from the reader, hands them to the chart, fills the loss
 * summary and the outage list, and keeps them in FPoints and FOutages. The CSV export writes those
 * kept rows, so it always matches what was loaded last.
 */
#include "alerts/THistoryWindow.h"

#include "alerts/THistoryChart.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr qint64 kHour = 3600000;

// Converts to the machine's local time zone, to the second.
QString LocalTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// Whole seconds, truncated, shown with at most two units, so the smallest unit is dropped for long
// spans: 3725000 ms gives s = 3725, shown as "1 ч 2 мин"; 90000 ms gives "1 мин 30 с"; 999 ms
// gives "0 с".
QString Duration(qint64 ms)
{
    const qint64 s = ms / 1000;
    return s >= 3600 ? QStringLiteral("%1 ч %2 мин").arg(s / 3600).arg(s % 3600 / 60)
           : s >= 60 ? QStringLiteral("%1 мин %2 с").arg(s / 60).arg(s % 60)
                     : QStringLiteral("%1 с").arg(s);
}

} // namespace

THistoryWindow::THistoryWindow(const QString &File, const QString &Ip, const QString &Name, QWidget *parent)
    : QDialog(parent), FReader(File), FIp(Ip), FChart(new THistoryChart(this)), FOutageList(new QTreeWidget(this)),
      FSummary(new QLabel(this))
{
    setObjectName(QStringLiteral("THistoryWindow"));
    setWindowTitle(QStringLiteral("История - ") + Name);
    resize(720, 520);
    FSummary->setTextFormat(Qt::PlainText);
    auto *spans = new QHBoxLayout;
    const std::pair<const char *, qint64> choices[] = {
        {"Час", kHour}, {"Сутки", 24 * kHour}, {"Неделя", 7 * 24 * kHour}, {"30 дней", 30 * 24 * kHour}};
    // A structured binding cannot be captured directly in C++17, so the lambda copies ms by an
    // init-capture. Each button keeps its own span.
    for (const auto &[caption, ms] : choices) {
        auto *button = new QPushButton(QString::fromUtf8(caption), this);
        connect(button, &QPushButton::clicked, this, [this, ms = ms] { ShowLast(ms); });
        spans->addWidget(button);
    }
    spans->addStretch();
    auto *csv = new QPushButton(QStringLiteral("Экспорт в CSV…"), this);
    csv->setObjectName(QStringLiteral("HistoryCsv"));
    connect(csv, &QPushButton::clicked, this, [this] {
        // The suggested name is the node's address with ".csv". An empty result means the dialog
        // was cancelled, and nothing is written.
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт в CSV"),
                                                          FIp + QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
        if (file.isEmpty())
            return;
        const QString problem = ExportCsv(file);
        if (!problem.isEmpty())
            QMessageBox::critical(this, windowTitle(), problem);
    });
    spans->addWidget(csv);

    FOutageList->setObjectName(QStringLiteral("HistoryOutages"));
    FOutageList->setRootIsDecorated(false);
    FOutageList->setHeaderLabels({QStringLiteral("Недоступен с"), QStringLiteral("до"), QStringLiteral("Длительность")});
    FOutageList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(spans);
    layout->addWidget(FChart, 3);
    layout->addWidget(FSummary);
    layout->addWidget(FOutageList, 2);
    // Every range change from the chart, whether it came from a button, ShowLast or the chart
    // itself, rereads the database. The window opens on the last 24 hours.
    connect(FChart, &THistoryChart::RangeChanged, this, &THistoryWindow::Reload);
    ShowLast(24 * kHour);
}

void THistoryWindow::ShowLast(qint64 Ms)
{
    // The span is measured back from the moment of the call, so pressing the same button again
    // moves the window forward to the new now.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    FChart->SetRange({now - Ms, now});
}

void THistoryWindow::Reload()
{
    const THistoryPainter::TRange range = FChart->Range();
    // Both queries use the same bounds, so the chart, the summary, the list and a later export all
    // describe one span.
    FPoints = FReader.Points(FIp, range.FromMs, range.ToMs);
    FOutages = FReader.Outages(FIp, range.FromMs, range.ToMs);
    FChart->SetData(FPoints, FOutages);
    qint64 sent = 0, recv = 0;
    for (const THistoryPoint &p : FPoints) {
        sent += p.Sent;
        recv += p.Recv;
    }
    // With sent = 0 the loss would divide by zero, so the no-data text is shown instead. Example:
    // sent 200, recv 190 gives 100 * 10 / 200 = 5.0%.
    FSummary->setText(sent ? QStringLiteral("%1: отправлено %2, получено %3, потери %4%")
                                 .arg(FIp)
                                 .arg(sent)
                                 .arg(recv)
                                 .arg(QString::number(100.0 * double(sent - recv) / double(sent), 'f', 1))
                           : FIp + QStringLiteral(": нет данных за это время"));
    FOutageList->clear();
    // The list is filled in the reverse of the reader's order.
    for (auto it = FOutages.crbegin(); it != FOutages.crend(); ++it) {
        // An EndMs of 0 marks an outage that is still going on. Its duration runs to the current
        // time and grows on each reload.
        const qint64 end = it->EndMs ? it->EndMs : QDateTime::currentMSecsSinceEpoch();
        new QTreeWidgetItem(FOutageList, {LocalTime(it->StartMs),
                                          it->EndMs ? LocalTime(it->EndMs) : QStringLiteral("недоступен сейчас"),
                                          Duration(end - it->StartMs)});
    }
}

QString THistoryWindow::ExportCsv(const QString &FileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return FileName + QStringLiteral(": ") + file.errorString();
    // The rows come from the last Reload, not from a new query.
    file.write(THistoryReader::Csv(FPoints, FOutages));
    if (!file.commit())
        return FileName + QStringLiteral(": ") + file.errorString();
    return QString();
}
