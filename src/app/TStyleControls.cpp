/*
 * Builds the style toolbars of the main window (fonts, lines and fill, shadow, arrow, grid) and a
 * menu of shape forms, and keeps their widgets in step with the focused object of the active map.
 * A widget change reaches the map through Apply, which asks FActiveMap for the map and drops the
 * change while the shared FInternalChange flag is set. FocusedObjectChanged and MapActivated set
 * that flag while they load values into the widgets, so loading never writes back. Actions are
 * kept by object name in FActions, and RunCommand dispatches them by that name. The Add and
 * StartLine methods build new objects from whatever the widgets show.
 */
#include "app/TStyleControls.h"

#include "app/TColorPickerButton.h"
#include "app/TEditCommands.h"
#include "app/TLineStyleButton.h"
#include "app/TToolbarDock.h"
#include "editor/TGObjEditor.h"
#include "gobjects/FontFamilies.h"
#include "gobjects/RoundEven.h"
#include "gobjects/TFont.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

namespace {

// Indexed by FFontTag, which ChooseFontSwitch keeps at 0 or 1.
const char *const kFontSwitchCaptions[] = {"Основной шрифт", "Дополнительный шрифт"};
// One caption per shape form, read by form number in CreateShapePalette, so the order follows the
// form numbering.
const char *const kShapeNames[] = {"Прямоугольник", "Эллипс",         "Треугольник",    "Параллелограмм", "Трапеция",
                                   "Пятиугольник",  "Шестиугольник", "Восьмиугольник", "Звезда",         "Выноска"};
// Shown in the size box at start and used by FontSizeOrDefault when the box holds no usable size.
constexpr int kDefaultFontSize = 12;

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Turns a slider position from 0 to 255 into a percentage: position 128 gives 50.2, which
// RoundEven makes 50, shown as 50%; 255 gives 100%.
QString TransparencyText(int position)
{
    return QStringLiteral("Прозрачность %1%").arg(RoundEven(position / 255.0 * 100.0));
}

// A 24 by 24 picture of one form, used for the menu items and for the palette button, which shows
// the chosen form.
QIcon ShapeIcon(int form)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    TGShape::DrawFormSample(p, QRect(0, 0, 24, 24), TShapeForm(form));
    return QIcon(pixmap);
}

// Small drawn pictures for the text commands, so the fonts toolbar stays narrow.
QIcon GlyphIcon(const QString &glyph, bool bold, bool italic, bool underline, bool strike, bool rotated = false)
{
    // A transparent background lets the toolbar show through around the glyph.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(17);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strike);
    p.setFont(font);
    p.setPen(QColor(40, 40, 40));
    // Turns the picture 90 degrees about its centre (12,12) so the vertical-text icon shows the
    // same glyph on its side.
    if (rotated) {
        p.translate(12, 12);
        p.rotate(90);
        p.translate(-12, -12);
    }
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// Four strokes with widths 16, 10, 16 and 8, at heights 5, 9, 13 and 17. Alignment 0 starts each
// at x=4, alignment 1 centres it on x=12, and any other value ends it at x=20. For example, width
// 10 centred runs from 7 to 17.
QIcon AlignIcon(int alignment)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    const int widths[] = {16, 10, 16, 8};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int left = alignment == 0 ? 4 : alignment == 1 ? 12 - w / 2 : 20 - w;
        p.drawLine(left, 5 + 4 * i, left + w, 5 + 4 * i);
    }
    return QIcon(pixmap);
}

// Makes a spin box with one decimal place and appends it to the bar. The name and hint become its
// object name and tooltip.
QDoubleSpinBox *NewSpin(QToolBar *bar, const char *name, const char *hint, double low, double high, double value)
{
    auto *spin = new QDoubleSpinBox(bar);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setToolTip(Utf8(hint));
    spin->setRange(low, high);
    spin->setDecimals(1);
    spin->setValue(value);
    // Typing "12" is one change, not "1" and then "12".
    spin->setKeyboardTracking(false);
    bar->addWidget(spin);
    return spin;
}

} // namespace

// Keeps the caller's flag by reference, so suppression set by the window and by this object is the
// same flag.
TStyleControls::TStyleControls(QMainWindow *window, TToolbarDock &top, TToolbarDock &left, TEditCommands &commands,
                               bool &internalChange, TMapGetter activeMap)
    : QObject(window)
    , FWindow(window)
    , FInternalChange(internalChange)
    , FActiveMap(std::move(activeMap))
{
    setObjectName(QStringLiteral("StyleControls"));
    // Finds a toolbar of the dock by object name and records it in FBars. If several bars have the
    // name, the last one wins. It returns null when none matches, and every later use of such a
    // bar checks for null.
    const auto bar = [this](TToolbarDock &dock, const char *name) {
        QToolBar *found = nullptr;
        for (const QPointer<QToolBar> &b : dock.ToolBars())
            if (b && b->objectName() == QLatin1String(name))
                found = b;
        if (found)
            FBars.insert(found->objectName(), found);
        return found;
    };
    QToolBar *objects = bar(top, "ObjectsToolBar");
    QToolBar *fonts = bar(top, "FontsToolBar");
    // Looked up only so that ToolBar() can hand it out by name.
    bar(left, "IconCaptionToolBar");
    // The fonts and the look toolbars take two more rows of the top dock, so that
    // none of them hides behind the text-only object commands.
    window->addToolBarBreak(Qt::TopToolBarArea);
    // Adding the already docked bar again moves it to the new row after the break.
    if (fonts)
        window->addToolBar(Qt::TopToolBarArea, fonts);
    // Makes a new bar in the top dock and records it in FBars by the name the dock gave it.
    const auto add = [this, &top](const char *name, const char *caption) {
        QToolBar *b = top.AddToolBar(QString::fromLatin1(name), Utf8(caption));
        FBars.insert(b->objectName(), b);
        return b;
    };
    QToolBar *shadow = add("ShadowToolBar", "Тень");
    QToolBar *grid = add("GridToolBar", "Сетка");
    window->addToolBarBreak(Qt::TopToolBarArea);
    QToolBar *lines = add("LineToolBar", "Линии и заливка");
    QToolBar *arrow = add("ArrowToolBar", "Стрелка");

    // Without a fonts bar the font widgets stay null; LoadFrom checks FFonts before it loads a
    // font.
    if (fonts)
        CreateFontsBar(fonts);
    if (objects) {
        objects->addSeparator();
        objects->addAction(AddAction("goImageTo100", "Реальный  размер изображения", "", false));
        // The object name looks the action up again in FActions to give it its icon.
        FActions.value(QStringLiteral("goImageTo100"))->setIcon(GlyphIcon(QStringLiteral("1:1"), true, false, false, false));
    }
    CreateLineBar(lines);
    CreateShadowBar(shadow);
    CreateArrowBar(arrow);
    CreateGridBar(grid);
    CreateShapePalette(commands, left);
    // Every action is also added to the window, so its shortcut fires while focus is anywhere
    // inside the window (WidgetWithChildrenShortcut).
    for (QAction *action : FActions) {
        window->addAction(action);
        const QString name = action->objectName();
        // Font-style toggles are checkable and wired to FontStyleTriggered instead. Alignment
        // toggles are checkable too but are routed here through their "taa" prefix.
        if (!action->isCheckable() || name.startsWith(QLatin1String("taa")))
            connect(action, &QAction::triggered, this, [this, name] {
                // Resolved on every trigger, so the command goes to whichever map is active at
                // that moment; with no map nothing runs.
                if (TGObjEditor *map = FActiveMap())
                    RunCommand(map, name);
            });
    }
}

TStyleControls::~TStyleControls() = default;

// Gives null for a name that was never registered.
QToolBar *TStyleControls::ToolBar(const QString &name) const
{
    return FBars.value(name, nullptr);
}

// Creates an action owned by this object and files it in FActions under its name. An empty
// shortcut string means no shortcut.
QAction *TStyleControls::AddAction(const char *name, const char *caption, const char *shortcut, bool checkable)
{
    auto *action = new QAction(Utf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    if (*shortcut) {
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    FActions.insert(action->objectName(), action);
    return action;
}

// --- building the toolbars ---

void TStyleControls::CreateFontsBar(QToolBar *bar)
{
    // A text button whose menu picks which of an icon's two fonts the font controls show and
    // write.
    FFontSwitch = new QToolButton(bar);
    FFontSwitch->setObjectName(QStringLiteral("FontSwitchItem"));
    FFontSwitch->setText(QStringLiteral("Шрифт"));
    FFontSwitch->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FFontSwitch->setPopupMode(QToolButton::InstantPopup);
    FFontSwitchMenu = new QMenu(FFontSwitch);
    FFontSwitchMenu->setObjectName(QStringLiteral("FontSwitchMenu"));
    // The item's data holds its tag (0 or 1); the aboutToShow handler compares that tag with
    // FFontTag.
    for (int tag = 0; tag < 2; ++tag) {
        QAction *item = FFontSwitchMenu->addAction(Utf8(kFontSwitchCaptions[tag]));
        item->setCheckable(true);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { ChooseFontSwitch(tag); });
    }
    // The two items are in no exclusive group, so their check marks are set again from FFontTag
    // each time the menu opens.
    connect(FFontSwitchMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *item : FFontSwitchMenu->actions())
            item->setChecked(item->data().toInt() == FFontTag);
    });
    FFontSwitch->setMenu(FFontSwitchMenu);
    bar->addWidget(FFontSwitch);

    FFonts = new QComboBox(bar);
    FFonts->setObjectName(QStringLiteral("lstFonts"));
    FFonts->setToolTip(QStringLiteral("Шрифт"));
    FFonts->setEditable(true);
    // NoInsert keeps typed names out of the list. Both activation and the end of editing go to
    // FontNameEntered, which accepts only installed families.
    FFonts->setInsertPolicy(QComboBox::NoInsert);
    FFonts->addItems(FontFamilies());
    FFonts->setMinimumContentsLength(14);
    // Start value for the fallback that FontNameEntered restores when a typed name is rejected.
    FLastFontName = TFont().Name();
    FFonts->setEditText(FLastFontName);
    connect(FFonts, &QComboBox::textActivated, this, &TStyleControls::FontNameEntered);
    connect(FFonts->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { FontNameEntered(FFonts->currentText()); });
    bar->addWidget(FFonts);

    FFontSize = new QComboBox(bar);
    FFontSize->setObjectName(QStringLiteral("FontSizeCombo"));
    FFontSize->setToolTip(QStringLiteral("Размер шрифта"));
    FFontSize->setEditable(true);
    FFontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        FFontSize->addItem(QString::number(size));
    // Typing is limited to whole numbers from 1 to 999; FontSizeEntered still rejects anything
    // that is not a positive number.
    FFontSize->setValidator(new QIntValidator(1, 999, FFontSize));
    FFontSize->setEditText(QString::number(kDefaultFontSize));
    connect(FFontSize, &QComboBox::textActivated, this, &TStyleControls::FontSizeEntered);
    connect(FFontSize->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { FontSizeEntered(FFontSize->currentText()); });
    bar->addWidget(FFontSize);

    bar->addSeparator();
    const struct
    {
        const char *Name, *Caption, *Shortcut;
        int Style;
    } styles[] = {
        {"gotBold", "Полужирный", "Ctrl+B", TGObjEditor::fsBold},
        {"gotItalic", "Наклонный", "Ctrl+I", TGObjEditor::fsItalic},
        {"goTextUnderLine", "Подчеркнутый", "Ctrl+U", TGObjEditor::fsUnderline},
        {"gotStrikeOut", "Зачеркнутый", "", TGObjEditor::fsStrikeOut},
    };
    // The four style toggles are checkable. The icon letter is picked from "BIUS" using the style
    // value as the index, and each toggle draws only its own attribute.
    for (const auto &s : styles) {
        QAction *action = AddAction(s.Name, s.Caption, s.Shortcut, true);
        const int style = s.Style;
        const QString letter = QString::fromLatin1("BIUS").mid(style, 1);
        action->setIcon(GlyphIcon(letter, style == TGObjEditor::fsBold, style == TGObjEditor::fsItalic,
                                  style == TGObjEditor::fsUnderline, style == TGObjEditor::fsStrikeOut));
        connect(action, &QAction::triggered, this, [this, action, style] { FontStyleTriggered(action, style); });
        bar->addAction(action);
    }
    bar->addSeparator();
    // The group is exclusive, so exactly one alignment stays checked. These actions reach
    // RunCommand through the constructor's "taa" rule.
    auto *alignments = new QActionGroup(this);
    const struct
    {
        const char *Name, *Caption, *Shortcut;
    } alignmentRows[] = {
        {"taaLeft", "По левому краю", "Ctrl+L"},
        {"taaCenter", "По центру", "Ctrl+E"},
        {"taaRight", "По правому краю", "Ctrl+R"},
    };
    for (const auto &a : alignmentRows) {
        QAction *action = AddAction(a.Name, a.Caption, a.Shortcut, true);
        // The row's position in the table (0 left, 1 centre, 2 right) picks the icon layout.
        action->setIcon(AlignIcon(int(&a - alignmentRows)));
        alignments->addAction(action);
        bar->addAction(action);
    }
    // Matches ParagraphAlignment's fallback of near alignment when nothing else is checked.
    FActions.value(QStringLiteral("taaLeft"))->setChecked(true);
    bar->addSeparator();
    bar->addAction(AddAction("goTextHorizontal", "Горизонтальный текст", "", false));
    FActions.value(QStringLiteral("goTextHorizontal"))->setIcon(GlyphIcon(QStringLiteral("Аб"), false, false, false, false));
    bar->addAction(AddAction("goTextVertical", "Вертикальный текст", "", false));
    FActions.value(QStringLiteral("goTextVertical"))->setIcon(GlyphIcon(QStringLiteral("Аб"), false, false, false, false, true));
}

void TStyleControls::CreateLineBar(QToolBar *bar)
{
    // The line colour button also carries the text colour: LoadFont shows a font's colour here and
    // FillFont takes it for new text.
    FLineColor = new TColorPickerButton(QStringLiteral("LineColor"), QStringLiteral("Цвет линии"), false, bar);
    connect(FLineColor, &TColorPickerButton::ColorChosen, this,
            [this](TColor c) {
                // The box shows the colour of the font the switch names; it writes there too.
                const bool description = IconDescription();
                Apply([c, description](TGObjEditor &m) { m.SetSelectionLineColor(c, description); });
            });
    bar->addWidget(FLineColor);
    // Line width from 0 to 50, starting at 1.
    FLineWidth = NewSpin(bar, "LineWidthSpin", "Толщина линии", 0, 50, 1);
    connect(FLineWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double w) { Apply([w](TGObjEditor &m) { m.SetSelectionLineWidth(w); }); });
    // Makes a line-style button and routes its chosen tag to the given editor setter through a
    // member pointer, so the three buttons share one wiring.
    const auto styleButton = [this, bar](TLineStyleButton::TKind kind, const char *name, const char *hint,
                                         void (TGObjEditor::*apply)(int)) {
        auto *button = new TLineStyleButton(kind, QString::fromLatin1(name), Utf8(hint), bar);
        connect(button, &TLineStyleButton::TagChosen, this,
                [this, apply](int tag) { Apply([apply, tag](TGObjEditor &m) { (m.*apply)(tag); }); });
        bar->addWidget(button);
        return button;
    };
    FLineStart = styleButton(TLineStyleButton::lsStart, "LineStartItem", "Начало линии", &TGObjEditor::SetSelectionStartCap);
    FLineEnd = styleButton(TLineStyleButton::lsEnd, "LineEndItem", "Конец линии", &TGObjEditor::SetSelectionEndCap);
    FLineStile = styleButton(TLineStyleButton::lsDash, "LineStileItem", "Тип линии", &TGObjEditor::SetSelectionDashStyle);
    // The slider shows transparency, the inverse of alpha. The same track serves line alpha here,
    // text alpha in AddText and string alpha in AddTextBox.
    FTrack1 = AddTrack(bar, "PATrackBar1", FTrack1Label);
    WireTransparency(FTrack1, FTrack1Label, &TGObjEditor::SetSelectionLineAlpha);
    bar->addSeparator();
    FFillColor = new TColorPickerButton(QStringLiteral("FillColor"), QStringLiteral("Цвет заливки"), false, bar);
    // New shapes and text boxes are filled white until another colour is chosen.
    FFillColor->SetColor(clWhite);
    connect(FFillColor, &TColorPickerButton::ColorChosen, this,
            [this](TColor c) { Apply([c](TGObjEditor &m) { m.SetSelectionFillColor(c); }); });
    bar->addWidget(FFillColor);
    FTrack2 = AddTrack(bar, "PATrackBar2", FTrack2Label);
    WireTransparency(FTrack2, FTrack2Label, &TGObjEditor::SetSelectionFillAlpha);
    // FTrack3 is still null here; the null checks in UpdateTrackLabels skip it.
    UpdateTrackLabels();
}

void TStyleControls::CreateShadowBar(QToolBar *bar)
{
    FShadowCheck = new QCheckBox(QStringLiteral("Тень"), bar);
    FShadowCheck->setObjectName(QStringLiteral("ShadowCheckBox"));
    // Set before the toggled signal is connected, so the start value reaches no map.
    FShadowCheck->setChecked(true);
    connect(FShadowCheck, &QCheckBox::toggled, this,
            [this](bool on) { Apply([on](TGObjEditor &m) { m.SetSelectionShowShadow(on); }); });
    bar->addWidget(FShadowCheck);
    FShadowColor = new TColorPickerButton(QStringLiteral("ShadowColor"), QStringLiteral("Цвет тени"), true, bar);
    connect(FShadowColor, &TColorPickerButton::ColorChosen, this,
            [this](TColor c) { Apply([c](TGObjEditor &m) { m.SetSelectionShadowColor(c); }); });
    bar->addWidget(FShadowColor);
    FTrack3 = AddTrack(bar, "PATrackBar3", FTrack3Label);
    FTrack3->setToolTip(QStringLiteral("Интенсивность тени"));
    // Set before the valueChanged connection below, so the start value of 40 reaches no map.
    SetTrack(FTrack3, 40);
    // Unlike the two transparency tracks, the intensity is passed on uninverted and shown as a
    // plain number.
    connect(FTrack3, &QSlider::valueChanged, this, [this](int v) {
        FTrack3Label->setText(QString::number(v));
        Apply([v](TGObjEditor &m) { m.SetSelectionShadowIntensity(quint8(v)); });
    });
    UpdateTrackLabels();
}

void TStyleControls::CreateArrowBar(QToolBar *bar)
{
    // Arrow width and length each range from 1 to 50. Any of the three arrow controls sends all
    // three values together through ArrowChanged.
    FArrowW = NewSpin(bar, "ArrowW", "Ширина стрелки", 1, 50, 3);
    FArrowH = NewSpin(bar, "ArrowH", "Длина стрелки", 1, 50, 5);
    FArrowFill = new QCheckBox(QStringLiteral("Заливка"), bar);
    FArrowFill->setObjectName(QStringLiteral("ArrowFill"));
    bar->addWidget(FArrowFill);
    connect(FArrowW, &QDoubleSpinBox::valueChanged, this, &TStyleControls::ArrowChanged);
    connect(FArrowH, &QDoubleSpinBox::valueChanged, this, &TStyleControls::ArrowChanged);
    connect(FArrowFill, &QCheckBox::toggled, this, &TStyleControls::ArrowChanged);
}

void TStyleControls::CreateGridBar(QToolBar *bar)
{
    FGridCheck = new QCheckBox(QStringLiteral("Сетка"), bar);
    FGridCheck->setObjectName(QStringLiteral("GridCheckBox"));
    bar->addWidget(FGridCheck);
    FGridSize = new QComboBox(bar);
    FGridSize->setObjectName(QStringLiteral("GridSizeCombo"));
    FGridSize->setToolTip(QStringLiteral("Шаг сетки"));
    FGridSize->setEditable(true);
    FGridSize->setInsertPolicy(QComboBox::NoInsert);
    // The sizes offered in the list; a typed value only needs to pass the 1 to 255 check.
    for (int size : GridSizes)
        FGridSize->addItem(QString::number(size));
    // Steps are limited to 1 to 255 because the editor stores them as quint8.
    FGridSize->setValidator(new QIntValidator(1, 255, FGridSize));
    // A new map's grid step.
    FGridSize->setEditText(QStringLiteral("8"));
    bar->addWidget(FGridSize);
    // The grid settings bypass Apply but keep the same rule: nothing is written while the flag is
    // set or when no map is active.
    connect(FGridCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (TGObjEditor *map = FActiveMap(); map && !FInternalChange)
            map->SetShowGrid(on);
    });
    // Rejects text that is not a number or lies outside 1 to 255 before narrowing it to quint8.
    const auto sizeEntered = [this](const QString &text) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (TGObjEditor *map = FActiveMap(); map && !FInternalChange && ok && size > 0 && size <= 255)
            map->SetGridSize(quint8(size));
    };
    connect(FGridSize, &QComboBox::textActivated, this, sizeEntered);
    connect(FGridSize->lineEdit(), &QLineEdit::editingFinished, this,
            [this, sizeEntered] { sizeEntered(FGridSize->currentText()); });
}

void TStyleControls::CreateShapePalette(TEditCommands &commands, TToolbarDock &left)
{
    // Without the palette action from the edit commands, no palette is built at all.
    FShapePalette = commands.Action(QStringLiteral("goShapePalette"));
    if (!FShapePalette)
        return;
    FShapeMenu = new QMenu(FWindow);
    FShapeMenu->setObjectName(QStringLiteral("ShapePaletteMenu"));
    for (int form = 0; form < ShapeFormCount; ++form) {
        QAction *item = FShapeMenu->addAction(ShapeIcon(form), Utf8(kShapeNames[form]));
        item->setData(form);
        // Choosing a form also adds a shape at once, by triggering the add-shape action found by
        // name among the window's descendants.
        connect(item, &QAction::triggered, this, [this, form] {
            ChooseShapeForm(form);
            if (QAction *add = FWindow->findChild<QAction *>(QStringLiteral("goAddShape")))
                add->trigger();
        });
    }
    FShapePalette->setMenu(FShapeMenu);
    FShapePalette->setIcon(ShapeIcon(FShapeForm));
    // The palette sits beside the add-shape command.
    QAction *addShape = commands.Action(QStringLiteral("goAddShape"));
    // Puts the palette right after the add-shape command in every left bar that holds it. When
    // add-shape is last, value() gives null and insertAction appends.
    for (const QPointer<QToolBar> &bar : left.ToolBars()) {
        if (!bar || !addShape || !bar->actions().contains(addShape))
            continue;
        const int at = int(bar->actions().indexOf(addShape));
        QAction *next = bar->actions().value(at + 1, nullptr);
        bar->insertAction(next, FShapePalette);
        // InstantPopup makes a click open the menu, since RunCommand does nothing for the palette
        // itself.
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(FShapePalette)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
}

// Adds a 0 to 255 slider followed by its label, and returns the label through the reference.
QSlider *TStyleControls::AddTrack(QToolBar *bar, const char *name, QLabel *&label)
{
    auto *track = new QSlider(Qt::Horizontal, bar);
    track->setObjectName(QString::fromLatin1(name));
    track->setRange(0, 255);
    track->setFixedWidth(90);
    bar->addWidget(track);
    label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    // Sized for the widest text, "100%", plus 4 pixels, so the bar does not shift as the number
    // changes.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(TransparencyText(255)) + 4);
    bar->addWidget(label);
    return track;
}

// A press opens the change bracket and the release closes it, so a whole slide is
// one undo step; keyboard steps are one step each.
void TStyleControls::WireTransparency(QSlider *track, QLabel *label, void (TGObjEditor::*apply)(quint8))
{
    // The label follows every value, including values loaded under the flag. The map gets alpha
    // 255 minus the value, so a slider at 255 writes alpha 0.
    connect(track, &QSlider::valueChanged, this, [this, label, apply](int v) {
        label->setText(TransparencyText(v));
        Apply([apply, v](TGObjEditor &m) { (m.*apply)(quint8(255 - v)); });
    });
    // Pressing while values are being loaded, or with no map, opens no bracket.
    connect(track, &QSlider::sliderPressed, this, [this] {
        TGObjEditor *map = FActiveMap();
        if (!map || FInternalChange)
            return;
        // Remembered so the release closes the bracket on the same map even if another map became
        // active meanwhile.
        FSlidingMap = map;
        map->DoBeforeChanged(true);
    });
    connect(track, &QSlider::sliderReleased, this, [this] {
        // A map destroyed during the slide leaves the pointer null, so the release then closes
        // nothing.
        if (FSlidingMap)
            FSlidingMap->DoAfterChanged(true);
        FSlidingMap.clear();
    });
}

// Each label is written only if its track exists: tracks 1 and 2 as a percentage, track 3 as a
// plain number.
void TStyleControls::UpdateTrackLabels()
{
    if (FTrack1)
        FTrack1Label->setText(TransparencyText(FTrack1->value()));
    if (FTrack2)
        FTrack2Label->setText(TransparencyText(FTrack2->value()));
    if (FTrack3)
        FTrack3Label->setText(QString::number(FTrack3->value()));
}

// --- writing into the selection ---

void TStyleControls::Apply(const std::function<void(TGObjEditor &)> &change)
{
    // Widget signals caused by loading values land here and are dropped, so loading never writes
    // back into the selection.
    if (FInternalChange)
        return;
    if (TGObjEditor *map = FActiveMap())
        change(*map);
}

// Compares the trimmed text with the installed families ignoring case and keeps the first match.
// Empty text matches nothing.
void TStyleControls::FontNameEntered(const QString &text)
{
    const QStringList &families = FontFamilies();
    const QString wanted = text.trimmed();
    int at = -1;
    for (int i = 0; i < families.size() && at < 0 && !wanted.isEmpty(); ++i)
        if (families.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            at = i;
    // Only installed faces are taken; anything else shows the last good name again.
    if (at < 0) {
        FFonts->setEditText(FLastFontName);
        return;
    }
    const QString name = families.at(at);
    FLastFontName = name;
    // Replaces the typed spelling with the family's own spelling, e.g. lower-case input shows the
    // installed capitalisation.
    if (FFonts->currentText() != name)
        FFonts->setEditText(name);
    // For icons, the font switch decides whether the description font or the main font is changed.
    const bool description = IconDescription();
    Apply([name, description](TGObjEditor &m) { m.SetSelectionFontName(name, description); });
}

void TStyleControls::FontSizeEntered(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // Non-numbers and sizes of zero or below are ignored without a message, and the box keeps its
    // text.
    if (!ok || size <= 0)
        return;
    const bool description = IconDescription();
    Apply([size, description](TGObjEditor &m) { m.SetSelectionFontSize(size, description); });
}

// The action flipped its check mark already: checked now means the style was off and
// is set on every selected font.
void TStyleControls::FontStyleTriggered(QAction *action, int style)
{
    const bool on = action->isChecked();
    const bool description = IconDescription();
    Apply([style, on, description](TGObjEditor &m) {
        m.SetSelectionFontStyle(TGObjEditor::TFontStyle(style), on, description);
    });
}

void TStyleControls::ArrowChanged()
{
    // Reads all three controls, so a change to one sends the current values of the other two as
    // well.
    const double w = FArrowW->value(), h = FArrowH->value();
    const bool fill = FArrowFill->isChecked();
    Apply([w, h, fill](TGObjEditor &m) { m.SetSelectionArrow(w, h, fill); });
}

// Returns true for every name it knows, even when the flag stops the write. It returns false for a
// null map or an unknown name.
bool TStyleControls::RunCommand(TGObjEditor *map, const QString &name)
{
    if (!map)
        return false;
    static const QHash<QString, int> captionPlaces{
        {QStringLiteral("itaLeft"), taLeft},
        {QStringLiteral("itaRight"), taRight},
        {QStringLiteral("itaTop"), taTop},
        {QStringLiteral("itaBottom"), taBottom},
    };
    static const QHash<QString, int> alignments{
        {QStringLiteral("taaLeft"), TGTextFrame::saNear},
        {QStringLiteral("taaCenter"), TGTextFrame::saCenter},
        {QStringLiteral("taaRight"), TGTextFrame::saFar},
    };
    // Only the style commands below check the flag; the add commands always run.
    const bool writes = !FInternalChange;
    if (captionPlaces.contains(name)) {
        if (writes)
            map->SetSelectionTextAreaPosition(captionPlaces.value(name));
    } else if (alignments.contains(name)) {
        if (writes)
            map->SetSelectionParagraphAlignment(alignments.value(name));
    } else if (name == QLatin1String("goTextHorizontal") || name == QLatin1String("goTextVertical")) {
        if (writes)
            map->SetSelectionTextVertical(name == QLatin1String("goTextVertical"));
    } else if (name == QLatin1String("goImageTo100")) {
        if (writes)
            map->SelectionImagesTo100();
    } else if (name == QLatin1String("goLineAdd")) {
        // The class name chosen here is checked again by StartLine before it styles the new line.
        StartLine(*map, QStringLiteral("TGPolyLine"));
    } else if (name == QLatin1String("goArcAdd")) {
        StartLine(*map, QStringLiteral("TGArc"));
    } else if (name == QLatin1String("goAddText")) {
        AddText(*map);
    } else if (name == QLatin1String("goAddShape")) {
        AddShape(*map);
    } else if (name == QLatin1String("goAddTextBox")) {
        AddTextBox(*map);
    } else if (name == QLatin1String("goAddRTF")) {
        AddRTF(*map);
    } else if (name == QLatin1String("goShapePalette")) {
        // The palette button only opens its menu.
    } else {
        return false;
    }
    return true;
}

// --- following the focused object ---

void TStyleControls::FocusedObjectChanged(TGObjEditor *map)
{
    // Nothing is loaded while a rectangle selection is running or when no object has focus.
    if (!map || !map->FocusedObject() || map->ActiveAction() == geaRectSelect)
        return;
    // Saves the previous flag rather than clearing it, so a call made while loading is already
    // under way leaves the flag set.
    const bool was = FInternalChange;
    FInternalChange = true;
    try {
        LoadFrom(map->FocusedObject());
    } catch (...) {
        FInternalChange = was;
        throw;
    }
    FInternalChange = was;
}

void TStyleControls::MapActivated(TGObjEditor *map)
{
    if (!FGridCheck)
        return;
    // Set while the grid widgets are filled, so their signal handlers write nothing back to the
    // map.
    const bool was = FInternalChange;
    FInternalChange = true;
    // A page that is no map shows no grid.
    FGridCheck->setChecked(map && map->ShowGrid());
    // A step off the list is shown as it is: the box takes any step typed into it.
    if (map)
        FGridSize->setEditText(QString::number(map->GridSize()));
    FInternalChange = was;
}

void TStyleControls::ChooseFontSwitch(int tag)
{
    // Any tag other than 0 counts as 1.
    FFontTag = tag == 0 ? 0 : 1;
    // Reloads the focused object so the font widgets show the font just chosen.
    if (TGObjEditor *map = FActiveMap())
        FocusedObjectChanged(map);
}

void TStyleControls::ChooseShapeForm(int form)
{
    // Out-of-range forms leave both the choice and the icon unchanged.
    if (form < 0 || form >= ShapeFormCount)
        return;
    FShapeForm = form;
    if (FShapePalette)
        FShapePalette->setIcon(ShapeIcon(form));
}

void TStyleControls::SetTrack(QSlider *track, int value)
{
    // Clamps to the slider's range, e.g. 300 becomes 255 and -5 becomes 0.
    track->setValue(qBound(0, value, 255));
}

void TStyleControls::SetAlignmentChecks(int alignment)
{
    // Any value other than centre or far falls back to left.
    const char *name = alignment == TGTextFrame::saCenter ? "taaCenter"
                       : alignment == TGTextFrame::saFar  ? "taaRight"
                                                          : "taaLeft";
    // The exclusive group unchecks the others. setChecked does not emit triggered, so RunCommand
    // is not invoked.
    FActions.value(QString::fromLatin1(name))->setChecked(true);
}

void TStyleControls::LoadFont(const TFont &font)
{
    FActions.value(QStringLiteral("gotBold"))->setChecked(font.Bold());
    FActions.value(QStringLiteral("gotItalic"))->setChecked(font.Italic());
    FActions.value(QStringLiteral("goTextUnderLine"))->setChecked(font.Underline());
    FActions.value(QStringLiteral("gotStrikeOut"))->setChecked(font.StrikeOut());
    FFonts->setEditText(font.Name());
    // A later rejected entry in the font box then restores this loaded name.
    FLastFontName = font.Name();
    FFontSize->setEditText(QString::number(font.Size()));
    // The font colour is shown in the line colour button, the same button FillFont reads for new
    // text.
    FLineColor->SetColor(font.Color());
}

void TStyleControls::LoadFrom(TAbstractGObject *obj)
{
    // The first matching type below decides what is loaded. An object of none of these types only
    // refreshes the track labels.
    auto *icon = dynamic_cast<TGIconObject *>(obj);
    if (FFontSwitch)
        FFontSwitch->setText(icon ? Utf8(kFontSwitchCaptions[FFontTag]) : QStringLiteral("Шрифт"));
    // Generic lambda shared by icon and text objects, which both offer the same shadow getters.
    const auto loadShadow = [this](auto &o) {
        FShadowColor->SetColor(o.SdowColor());
        FShadowCheck->setChecked(o.ShowShadow());
        SetTrack(FTrack3, o.ShadowIntensivity());
    };
    if (icon) {
        if (FFonts)
            LoadFont(IconDescription() ? icon->DescriptionFont() : icon->Font());
        loadShadow(*icon);
    } else if (auto *text = dynamic_cast<TGTextObject *>(obj)) {
        if (FFonts)
            LoadFont(text->Font());
        // Alpha is stored, transparency is shown: alpha 200 puts the slider at 55.
        SetTrack(FTrack1, 255 - text->TextAlpha());
        loadShadow(*text);
    } else if (auto *frame = dynamic_cast<TGTextFrame *>(obj)) {
        if (FFonts) {
            LoadFont(frame->Font());
            SetAlignmentChecks(frame->StringAlignment());
        }
        FFillColor->SetColor(frame->FillColor());
        SetTrack(FTrack1, 255 - frame->StringAlpha());
        SetTrack(FTrack2, 255 - frame->FillAlpha());
    } else if (auto *shape = dynamic_cast<TGShape *>(obj)) {
        FLineColor->SetColor(shape->LineColor());
        FFillColor->SetColor(shape->FillColor());
        SetTrack(FTrack1, 255 - shape->LineAlpha());
        SetTrack(FTrack2, 255 - shape->FillAlpha());
        FLineWidth->setValue(shape->LineWidth());
    } else if (auto *line = dynamic_cast<TGPolyLine *>(obj)) {
        FLineColor->SetColor(line->Color());
        SetTrack(FTrack1, 255 - line->Transparent());
        FLineWidth->setValue(line->Width());
        FLineStart->SetTag(line->StartCap());
        FLineEnd->SetTag(line->EndCap());
        FLineStile->SetTag(line->DashStyle());
        FArrowW->setValue(line->ArrowWidth());
        FArrowH->setValue(line->ArrowHeight());
        FArrowFill->setChecked(line->ArrowFill());
    }
    // Refreshes all three labels in one pass after the loads above.
    UpdateTrackLabels();
}

// --- new objects ---

void TStyleControls::StartLine(TGObjEditor &map, const QString &lineClass)
{
    // Asks the map to start a line, then styles it only if the active line is of the requested
    // class and has no points yet. A line already being drawn is left as it is.
    map.LineAdd(lineClass);
    auto *line = dynamic_cast<TGPolyLine *>(map.ActiveLineObject());
    if (!line || line->ClassName() != lineClass || line->Points().Count() > 0)
        return;
    line->SetColor(FLineColor->Color());
    // The spin boxes allow one decimal place; RoundEven turns such values into whole numbers for
    // the line.
    line->SetWidth(RoundEven(FLineWidth->value()));
    line->SetTransparent(quint8(255 - FTrack1->value()));
    line->SetStartCap(FLineStart->Tag());
    line->SetEndCap(FLineEnd->Tag());
    line->SetDashStyle(FLineStile->Tag());
    line->SetArrowWidth(RoundEven(FArrowW->value()));
    line->SetArrowHeight(RoundEven(FArrowH->value()));
    line->SetArrowFill(FArrowFill->isChecked());
}

int TStyleControls::FontSizeOrDefault() const
{
    bool ok = false;
    // No size box (no fonts bar), empty text or a non-positive value all give 12.
    const int size = FFontSize ? FFontSize->currentText().trimmed().toInt(&ok) : 0;
    return ok && size > 0 ? size : kDefaultFontSize;
}

void TStyleControls::FillFont(TFont &font) const
{
    // An empty or missing font box leaves the font's own name unchanged.
    if (FFonts && !FFonts->currentText().trimmed().isEmpty())
        font.SetName(FFonts->currentText().trimmed());
    font.SetSize(FontSizeOrDefault());
    font.SetColor(FLineColor->Color());
    font.SetBold(FActions.value(QStringLiteral("gotBold"))->isChecked());
    font.SetItalic(FActions.value(QStringLiteral("gotItalic"))->isChecked());
    font.SetUnderline(FActions.value(QStringLiteral("goTextUnderLine"))->isChecked());
    font.SetStrikeOut(FActions.value(QStringLiteral("gotStrikeOut"))->isChecked());
}

int TStyleControls::ParagraphAlignment() const
{
    // Mirrors SetAlignmentChecks: centre and right are checked explicitly, and anything else gives
    // near.
    if (FActions.value(QStringLiteral("taaCenter"))->isChecked())
        return TGTextFrame::saCenter;
    if (FActions.value(QStringLiteral("taaRight"))->isChecked())
        return TGTextFrame::saFar;
    return TGTextFrame::saNear;
}

void TStyleControls::AddText(TGObjEditor &map)
{
    auto text = std::make_unique<TGTextObject>(map.GObjects());
    text->SetCaption(QStringLiteral("Надпись"));
    // A shadow colour of clNone makes new text shadowless; any other colour turns the shadow on in
    // that colour.
    const TColor shadow = FShadowColor->Color();
    text->SetShowShadow(shadow != clNone);
    if (shadow != clNone)
        text->SetSdowColor(shadow);
    // Uses the same transparency track as lines, inverted into alpha.
    text->SetTextAlpha(quint8(255 - FTrack1->value()));
    FillFont(text->Font());
    map.AddGObject(std::move(text));
}

void TStyleControls::AddShape(TGObjEditor &map)
{
    auto shape = std::make_unique<TGShape>(map.GObjects());
    shape->SetLineColor(FLineColor->Color());
    shape->SetFillColor(FFillColor->Color());
    shape->SetLineAlpha(quint8(255 - FTrack1->value()));
    shape->SetFillAlpha(quint8(255 - FTrack2->value()));
    // The form last chosen in the palette menu.
    shape->SetForm(TShapeForm(FShapeForm));
    map.AddGObject(std::move(shape));
}

void TStyleControls::AddTextBox(TGObjEditor &map)
{
    auto frame = std::make_unique<TGTextFrame>(map.GObjects());
    frame->SetCaption(QStringLiteral("Текст в рамке"));
    FillFont(frame->Font());
    // Text transparency comes from track 1 and fill transparency from track 2, both inverted into
    // alpha.
    frame->SetStringAlpha(quint8(255 - FTrack1->value()));
    frame->SetFillColor(FFillColor->Color());
    frame->SetFillAlpha(quint8(255 - FTrack2->value()));
    frame->SetStringAlignment(ParagraphAlignment());
    map.AddGObject(std::move(frame));
}

void TStyleControls::AddRTF(TGObjEditor &map)
{
    // Added with its own default settings; no widget values are read.
    map.AddGObject(std::make_unique<TGRTFFrame>(map.GObjects()));
}
