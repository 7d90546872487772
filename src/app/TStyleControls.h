#pragma once
#include "gobjects/TColor.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMainWindow;
class QMenu;
class QSlider;
class QToolBar;
class QToolButton;
class TAbstractGObject;
class TColorPickerButton;
class TEditCommands;
class TFont;
class TGObjEditor;
class TLineStyleButton;
class TToolbarDock;

// The style controls of the editing toolbars: fonts, text alignment, line, fill and
// shadow looks, transparencies, the arrow, the grid and the shape palette. Changing a
// control writes into the selection of the active map (unless the window's internal
// change flag is set); focusing an object loads the controls from it; new objects
// take their look from the controls.
class TStyleControls : public QObject
{
    Q_OBJECT
public:
    using TMapGetter = std::function<TGObjEditor *()>;
    // The steps the grid size box offers.
    static constexpr int GridSizes[] = {8, 16, 24, 32, 64};

    TStyleControls(QMainWindow *window, TToolbarDock &top, TToolbarDock &left, TEditCommands &commands,
                   bool &internalChange, TMapGetter activeMap);
    ~TStyleControls() override;

    // The focused object of the map, unless it is choosing by rectangle, fills the
    // controls; nothing is written back.
    void FocusedObjectChanged(TGObjEditor *map);
    // The grid controls show the grid of the map that became active.
    void MapActivated(TGObjEditor *map);
    // Runs an attribute or creation command this class serves; false for the others.
    bool RunCommand(TGObjEditor *map, const QString &name);

    QAction *Action(const QString &name) const { return FActions.value(name, nullptr); }
    // The font switch: 0 for an icon's caption font, 1 for its description font.
    int FontSwitchTag() const { return FFontTag; }
    void ChooseFontSwitch(int tag);
    QToolButton *FontSwitch() const { return FFontSwitch; }
    int ShapeForm() const { return FShapeForm; }
    void ChooseShapeForm(int form);
    QToolBar *ToolBar(const QString &name) const;

private:
    QAction *AddAction(const char *name, const char *caption, const char *shortcut, bool checkable);
    void CreateFontsBar(QToolBar *bar);
    void CreateLineBar(QToolBar *bar);
    void CreateShadowBar(QToolBar *bar);
    void CreateArrowBar(QToolBar *bar);
    void CreateGridBar(QToolBar *bar);
    void CreateShapePalette(TEditCommands &commands, TToolbarDock &left);
    QSlider *AddTrack(QToolBar *bar, const char *name, QLabel *&label);
    void WireTransparency(QSlider *track, QLabel *label, void (TGObjEditor::*apply)(quint8));
    void UpdateTrackLabels();

    // Writes into the active map's selection unless the change is the window's own.
    void Apply(const std::function<void(TGObjEditor &)> &change);
    bool IconDescription() const { return FFontTag != 0; }
    void FontNameEntered(const QString &text);
    void FontSizeEntered(const QString &text);
    void FontStyleTriggered(QAction *action, int style);
    void ArrowChanged();

    void LoadFrom(TAbstractGObject *obj);
    void LoadFont(const TFont &font);
    void SetTrack(QSlider *track, int value);
    void SetAlignmentChecks(int alignment);

    // New objects in the look of the controls.
    void StartLine(TGObjEditor &map, const QString &lineClass);
    void AddText(TGObjEditor &map);
    void AddShape(TGObjEditor &map);
    void AddTextBox(TGObjEditor &map);
    void AddRTF(TGObjEditor &map);
    void FillFont(TFont &font) const;
    int FontSizeOrDefault() const;
    int ParagraphAlignment() const;

    QMainWindow *FWindow;
    bool &FInternalChange;
    TMapGetter FActiveMap;
    QHash<QString, QAction *> FActions;
    QHash<QString, QToolBar *> FBars;
    int FFontTag = 0;
    int FShapeForm = 2;
    QString FLastFontName;
    QPointer<TGObjEditor> FSlidingMap;

    QToolButton *FFontSwitch = nullptr;
    QMenu *FFontSwitchMenu = nullptr;
    QComboBox *FFonts = nullptr;
    QComboBox *FFontSize = nullptr;
    TColorPickerButton *FLineColor = nullptr;
    TColorPickerButton *FFillColor = nullptr;
    TColorPickerButton *FShadowColor = nullptr;
    QDoubleSpinBox *FLineWidth = nullptr;
    TLineStyleButton *FLineStart = nullptr;
    TLineStyleButton *FLineEnd = nullptr;
    TLineStyleButton *FLineStile = nullptr;
    QSlider *FTrack1 = nullptr;
    QSlider *FTrack2 = nullptr;
    QSlider *FTrack3 = nullptr;
    QLabel *FTrack1Label = nullptr;
    QLabel *FTrack2Label = nullptr;
    QLabel *FTrack3Label = nullptr;
    QCheckBox *FShadowCheck = nullptr;
    QDoubleSpinBox *FArrowW = nullptr;
    QDoubleSpinBox *FArrowH = nullptr;
    QCheckBox *FArrowFill = nullptr;
    QCheckBox *FGridCheck = nullptr;
    QComboBox *FGridSize = nullptr;
    QMenu *FShapeMenu = nullptr;
    QAction *FShapePalette = nullptr;
};
