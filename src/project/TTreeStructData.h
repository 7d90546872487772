#pragma once
#include <QString>

#include <vector>

class QIODevice;

// One level of a grouping page: the database field it groups by and its image.
struct TLevelProp
{
    QString GroupField;
    qint32 ImageIndex = 0;

    bool operator==(const TLevelProp &) const = default;
};

using TTreeLevelList = std::vector<TLevelProp>;

// One grouping page of the database navigator: caption, hint, image, whether it is
// shown, and the fields its tree levels group by, outermost first.
class TTreeStructData
{
public:
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    qint32 ImageIndex() const { return FImageIndex; }
    void SetImageIndex(qint32 Value) { FImageIndex = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    const TTreeLevelList &Levels() const { return FLevels; }
    TTreeLevelList &Levels() { return FLevels; }

    bool operator==(const TTreeStructData &) const = default;

    qint64 WriteToStream(QIODevice &Stream) const;
    // Raises EKorvaneError when the bytes end inside the page or its level count
    // promises more levels than the bytes hold.
    qint64 ReadFromStream(QIODevice &Stream);

private:
    qint32 FImageIndex = 0;
    QString FHint;
    QString FCaption;
    TTreeLevelList FLevels;
    bool FVisible = true;
};
