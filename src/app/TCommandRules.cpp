/*
 * Turns a snapshot of flags into command-name to bool tables for enabled and checked states. The
 * caller fills the public fields, then applies the two hashes to its actions by name. Without a
 * map, Checked returns nothing, so checked states stay as they were.
 */
#include "app/TCommandRules.h"

const QStringList &TCommandRules::AddCommands()
{
    static const QStringList names{
        QStringLiteral("goLineAdd"),  QStringLiteral("goAddText"),    QStringLiteral("goAddShape"),
        QStringLiteral("goAddImage"), QStringLiteral("goAddTextBox"), QStringLiteral("goAddRTF"),
        QStringLiteral("goAddIcon"),  QStringLiteral("goShapePalette"),
    };
    return names;
}

const QStringList &TCommandRules::SelectionCommands()
{
    static const QStringList names{
        QStringLiteral("goGoTop"),       QStringLiteral("goGoDown"),     QStringLiteral("goBringToFront"),
        QStringLiteral("goSentToBack"),  QStringLiteral("goalLeft"),     QStringLiteral("goalRight"),
        QStringLiteral("goalTop"),       QStringLiteral("goalBottom"),   QStringLiteral("goalHCenter"),
        QStringLiteral("goalVCenter"),   QStringLiteral("goArrangeH"),   QStringLiteral("goArrangeV"),
        QStringLiteral("goGroup"),       QStringLiteral("goUnGroup"),    QStringLiteral("edPlainText"),
        QStringLiteral("goAddToTemplate"), QStringLiteral("goExchange"), QStringLiteral("goCut"),
        QStringLiteral("goCopy"),        QStringLiteral("goDelete"),     QStringLiteral("itaLeft"),
        QStringLiteral("itaRight"),      QStringLiteral("itaTop"),       QStringLiteral("itaBottom"),
        // The fonts toolbar: its boxes go with the bar, its commands one by one, since
        // a command keeps its shortcut however its toolbar is set.
        QStringLiteral("FontsToolBar"),  QStringLiteral("gotBold"),      QStringLiteral("gotItalic"),
        QStringLiteral("goTextUnderLine"), QStringLiteral("gotStrikeOut"), QStringLiteral("taaLeft"),
        QStringLiteral("taaCenter"),     QStringLiteral("taaRight"),     QStringLiteral("goTextHorizontal"),
        QStringLiteral("goTextVertical"),
        // Sits on the object operations toolbar.
        QStringLiteral("goImageTo100"),
    };
    return names;
}

QHash<QString, bool> TCommandRules::Enabled() const
{
    QHash<QString, bool> on;
    // Example: a map that is open and editable with nothing selected enables every add command,
    // but no selection command such as goCut.
    const bool editable = HasMap && !ReadOnly;
    for (const QString &name : AddCommands())
        on.insert(name, editable);
    for (const QString &name : SelectionCommands())
        on.insert(name, editable && Selected > 0);
    // The read-only toggle needs only a map, whether or not the map is read-only.
    on.insert(QStringLiteral("mROToolMode"), HasMap);
    // Paste depends on the clipboard and the window's edit mode, not on the map flags.
    on.insert(QStringLiteral("goPaste"), ClipboardFilled && EditMode);
    on.insert(QStringLiteral("goUndo"), HasMap && CanUndo);
    on.insert(QStringLiteral("goRedo"), HasMap && CanRedo);
    // Saving depends only on the project, so it stays available with no map open.
    on.insert(QStringLiteral("mSave"), ProjectChanged);
    return on;
}

QHash<QString, bool> TCommandRules::Checked() const
{
    QHash<QString, bool> checked;
    if (!HasMap)
        return checked;
    // Matches any class in the chain of the object being placed. An object whose chain includes
    // TGShape therefore checks goAddShape even when it is a subclass.
    const auto adding = [this](const char *className) {
        return AddedClasses.contains(QString::fromLatin1(className));
    };
    // Lines are matched by their exact class, so drawing a polyline checks only goLineAdd and
    // drawing an arc checks only goArcAdd.
    checked.insert(QStringLiteral("goLineAdd"), LineClass == QLatin1String("TGPolyLine"));
    checked.insert(QStringLiteral("goArcAdd"), LineClass == QLatin1String("TGArc"));
    checked.insert(QStringLiteral("goAddIcon"), adding("TGIconObject"));
    checked.insert(QStringLiteral("goAddRTF"), adding("TGRTFFrame"));
    checked.insert(QStringLiteral("goAddTextBox"), adding("TGTextFrame"));
    checked.insert(QStringLiteral("goAddImage"), adding("TGPictureObject"));
    checked.insert(QStringLiteral("goAddShape"), adding("TGShape"));
    checked.insert(QStringLiteral("goAddText"), adding("TGTextObject"));
    // The cancel command is checked exactly when nothing is being drawn or placed.
    checked.insert(QStringLiteral("goCancelAddObject"), LineClass.isEmpty() && AddedClasses.isEmpty());
    return checked;
}
