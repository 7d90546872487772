#pragma once
#include <QDialog>

class QLabel;
class QTimer;
struct TTransferProcessInfoData;

// The small window shown while the server is asked something: invisible at first, so
// a short exchange never flashes it; Escape gives up (the caller cuts the transfer).
class TTransferStatus : public QDialog
{
    Q_OBJECT
public:
    explicit TTransferStatus(const QString &Action, QWidget *Parent = nullptr);

    void Progress(const TTransferProcessInfoData &Info);
    void Finish(bool Success) { Success ? accept() : reject(); }
    // The percentage text of a transfer: "100%" with no total, else rounded, halves to even.
    static QString PercentText(qint64 Done, qint64 Total);

private:
    void Tick();
    QLabel *FAction;
    QLabel *FPercent;
    QLabel *FCounter;
    QTimer *FAnimation;
    int FTicks = 0;
};
