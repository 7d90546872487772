#pragma once
#include "gobjects/TColor.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QTabWidget;
class QToolButton;
class TGObjEditor;

// The map properties dialog "Свойства схемы": title, comment, fill colour and
// opacity, background picture; the publishing page (off without a server session)
// and read-only facts about the map. "Ok" writes the values back to the map.
class TMapPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    TMapPropertiesDialog(TGObjEditor &map, QWidget *parent = nullptr);

    // Writes the dialog's values to the map (each setter marks it changed only on a
    // real change).
    void Apply();
    // The publishing page is usable while the server session is on-line.
    void SetOnLine(bool OnLine);
    // Whether the user asked to publish the map (the window uploads it).
    bool PublishWanted() const;

    QLineEdit *TitleEdit() const { return FTitle; }
    QPlainTextEdit *DescriptionEdit() const { return FDescription; }
    QSlider *AlphaTrack() const { return FAlpha; }
    QTabWidget *Pages() const { return FPages; }
    void SetBackgroundIdx(int index);
    int BackgroundIdx() const { return FBackgroundIdx; }
    void SetColor(TColor color);

    // Picks a picture from the store; -1 when nothing was picked. The window sets
    // the picture chooser here.
    std::function<int()> ChoosePicture;

private:
    QWidget *MakeParameters();
    QWidget *MakePublishing();
    QWidget *MakeMore();
    void UpdatePreview();

    TGObjEditor &FMap;
    QTabWidget *FPages;
    QCheckBox *FPublish = nullptr;
    QCheckBox *FForceToAll = nullptr;
    QLineEdit *FTitle = nullptr;
    QPlainTextEdit *FDescription = nullptr;
    QToolButton *FColorButton = nullptr;
    QSlider *FAlpha = nullptr;
    QLabel *FAlphaValue = nullptr;
    QToolButton *FBackground = nullptr;
    TColor FColor = 0;
    int FBackgroundIdx = -1;
};
