#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

// One menu-list record of the project (the user menus or the user toolbars), kept as
// the bytes it was read from so that a project gives it back unchanged. Reading walks
// the record exactly as far as the menus themselves would read it, so the blocks after
// it start where they should; the menus are built from these bytes by their owner.
class TMenuListBytes
{
public:
    // A root record holds the command list after its item count; the toolbar record
    // shares the menus' list and does not.
    explicit TMenuListBytes(bool IsRoot);

    static const QByteArray &Mark();
    static const QByteArray &ExecListMark();

    bool IsRoot() const { return FIsRoot; }
    const QByteArray &Bytes() const { return FBytes; }
    // The record of an empty list: mark, empty title and GUID, no items (and for a
    // root an empty command list).
    void Clear();
    // Replaces the bytes, e.g. with what the menus wrote; they are not checked.
    void SetBytes(const QByteArray &Bytes) { FBytes = Bytes; }

    // Summary of the bytes held, for listings.
    QString Title() const { return FTitle; }
    int ItemCount() const { return FItemCount; }
    int CommandCount() const { return FCommandCount; }

    qint64 WriteToStream(QIODevice &Stream) const;
    // A record whose mark is wrong takes only the 13 bytes of the mark, as the menus
    // would; a damaged record raises EKorvaneError and leaves this list unchanged.
    qint64 ReadFromStream(QIODevice &Stream);

private:
    bool FIsRoot;
    QByteArray FBytes;
    QString FTitle;
    int FItemCount = 0;
    int FCommandCount = 0;
};
