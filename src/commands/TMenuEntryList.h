#pragma once
#include <QListWidget>

// A list of what can be put in a menu (the built-in actions or the user's commands):
// dragging a row carries its kind and row number to the menu editor's tree.
class TMenuEntryList : public QListWidget
{
    Q_OBJECT
public:
    static const QString kMimeType;

    TMenuEntryList(int Kind, QWidget *Parent = nullptr);

    // The kind and row a drag from such a list carries; false for anything else.
    static bool Decode(const QMimeData *Data, int &Kind, int &Row);

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &Items) const override;
    QStringList mimeTypes() const override;

private:
    int FKind;
};
