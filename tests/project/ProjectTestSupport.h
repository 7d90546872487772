#pragma once
#include "project/TProjectMap.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class TProject;

namespace projecttest {

// A map that streams as a small framed record of its own, so the project's framing
// can be checked apart from the map stream.
class TFakeMap : public TProjectMap
{
public:
    explicit TFakeMap(QString guid = QString()) : FGuid(std::move(guid)) {}
    qint64 WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags) override;
    qint64 ReadFromStream(QIODevice &Stream) override;
    QString GUID() const override { return FGuid; }
    QString Title() const override { return QStringLiteral("fake"); }
    int ObjectCount() const override { return 0; }
    TGObjEditorStreamWriteFlags LastFlags = 0;

private:
    QString FGuid;
};

std::unique_ptr<TProjectMap> MakeFakeMap();

// A menu record with a command list of two commands, a command item, a separator, a
// submenu holding a built-in action and a second command item.
QByteArray SampleMenus();
// A toolbar record (no command list) with one toolbar holding a command.
QByteArray SampleToolBars();

// Fills every block of the project with something that is not a default.
void FillEveryBlock(TProject &Project);

QByteArray Bytes(TProject &Project);
// The menu and toolbar records as the project writes them.
QByteArray MenuBytes(TProject &Project);

} // namespace projecttest
