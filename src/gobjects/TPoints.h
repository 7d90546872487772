#pragma once
#include <QPoint>
#include <QVarLengthArray>
#include <QVector>

class QIODevice;
class TStreamReader;
class TStreamWriter;
class TAbstractGObject;

// The vertices of a line or curve. Every insertion or removal tells the owning
// object to repaint.
class TPoints
{
public:
    explicit TPoints(TAbstractGObject *AOwner = nullptr) : FOwner(AOwner) {}

    TAbstractGObject *Owner() const { return FOwner; }
    int Count() const { return FItems.size(); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    QPoint Items(int Index) const { return FItems.at(Index); }
    void SetItems(int Index, const QPoint &Pt) { FItems[Index] = Pt; }
    // A copy as a list; loops go over the points in place (begin / end).
    QVector<QPoint> All() const { return QVector<QPoint>(FItems.begin(), FItems.end()); }
    const QPoint *begin() const { return FItems.begin(); }
    const QPoint *end() const { return FItems.end(); }

    int Add(const QPoint &Pt);
    void Insert(int Index, const QPoint &Pt);
    void Delete(int Index);
    void Clear();

    // The mark "Points frame", the 32-bit count and the points (x, y as 32-bit).
    qint64 WriteToStream(QIODevice &Stream) const;
    qint64 WriteToStream(TStreamWriter &Out) const;
    // When the 12 bytes read are not the mark, the points stay as they were and
    // nothing more is read (the caller goes on right after those bytes). Throws
    // EKorvaneError when the count does not fit the bytes left.
    qint64 ReadFromStream(QIODevice &Stream);
    qint64 ReadFromStream(TStreamReader &In);

    static const QByteArray &Mark();
    // The same as a literal, for the reader and writer (see TStreamReader::Mark).
    static constexpr char MarkText[] = "Points frame";

private:
    void Changed();

    TAbstractGObject *FOwner;
    // Most lines have a few points: held in the object itself, a map of lines is
    // read with one allocation less per line.
    QVarLengthArray<QPoint, 4> FItems;
};
