#pragma once
#include <QString>
#include <QTreeWidget>

class QMimeData;
class TGObjectList;

// The project's templates, one row per object of the template list in list order,
// each row as high as its template plus 10 pixels and showing the template itself.
// Rows can be dragged (as a copy) onto a map; the drag carries the row's index and
// this process's id, so only this window takes it.
class TShablonTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TShablonTreeView(QWidget *parent = nullptr);

    // The list shown (not owned); rebuilds the rows.
    void SetTemplates(TGObjectList *templates);
    TGObjectList *Templates() const { return FTemplates; }
    // One row per template again, after the list changed.
    void Rebuild();
    // The selected template's index, -1 when none.
    int CurrentTemplate() const;
    void SetCurrentTemplate(int index);

    // The drag format of a template row and what a drop learns from it: the template's
    // index, or -1 when the data is not a template row of this process.
    static QString MimeType();
    static QMimeData *TemplateMimeData(int index);
    static int TemplateIndexOf(const QMimeData *data);

protected:
    // Only ever a copy: whatever takes the drop, the row stays.
    void startDrag(Qt::DropActions supportedActions) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;

private:
    TGObjectList *FTemplates = nullptr;
};
