#pragma once
#include <QWidget>

class QLabel;
class QMenu;
class QSlider;

// The zoom control of the status bar: a track bar from 50 to 300 per cent with its
// caption ("Масштаб 100%") and the context menu ZoomPopup of fixed steps. It only
// reports what the user chose; the window decides what the zoom becomes.
class TZoomTrack : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinPercent = 50;
    static constexpr int MaxPercent = 300;

    explicit TZoomTrack(QWidget *parent = nullptr);

    int Position() const;
    // Shows a zoom without reporting it back.
    void SetPosition(int percent);
    QMenu *ZoomPopup() const { return FPopup; }

signals:
    void ZoomChosen(int percent);

private:
    void ShowCaption(int percent);

    QLabel *FCaption;
    QSlider *FSlider;
    QMenu *FPopup;
};
