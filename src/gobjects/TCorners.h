#pragma once
#include <QPointF>
#include <QVector>

#include <memory>
#include <vector>

class QPainterPath;
class QRectF;

// One piece of a rounded polygon's outline.
class TCornersItem
{
public:
    virtual ~TCornersItem() = default;
    virtual void addToPath(QPainterPath &path) const = 0;
    // The point where this piece begins, for joining it to the piece before.
    virtual QPointF StartPoint() const = 0;
    bool FVisible = true;
};

// An edge, shortened at both ends by the corners that round it off.
class TCornersLine : public TCornersItem
{
public:
    TCornersLine(float x1, float y1, float x2, float y2);
    float X1() const { return FX1; }
    float Y1() const { return FY1; }
    float X2() const { return FX2; }
    float Y2() const { return FY2; }
    // Setting an end point also resets its shortened copy.
    void SetX1(float v) { FX1 = NewX1 = v; }
    void SetY1(float v) { FY1 = NewY1 = v; }
    void SetX2(float v) { FX2 = NewX2 = v; }
    void SetY2(float v) { FY2 = NewY2 = v; }
    float NewX1, NewY1, NewX2, NewY2;

    float Length() const;
    void addToPath(QPainterPath &path) const override;
    QPointF StartPoint() const override { return QPointF(NewX1, NewY1); }

private:
    float FX1, FY1, FX2, FY2;
};

// A corner: an arc of the circle in the box (X, Y, Width, Height), angles in
// degrees measured clockwise from the x axis (y grows downwards).
class TCornersArc : public TCornersItem
{
public:
    float X = 0, Y = 0, Width = 0, Height = 0;
    float StartAngle = 0, SweepAngle = 0;

    void addToPath(QPainterPath &path) const override;
    QPointF StartPoint() const override;
};

// Builds the outline of a polygon whose corners are rounded with a radius.
class TCorners
{
public:
    // points: a closed list (last point equal to the first) or an open one.
    TCorners(const QVector<QPointF> &points, float radius);
    // Computes the corners and adds every visible piece to the path, in order; the
    // caller closes the figure.
    void Execute(QPainterPath &path);

    const std::vector<std::unique_ptr<TCornersItem>> &Items() const { return Flist; }

private:
    void ComputeCorner(TCornersLine &in, TCornersArc &arc, TCornersLine &out) const;

    QVector<QPointF> Fpoints;
    float Fradius;
    std::vector<std::unique_ptr<TCornersItem>> Flist;
};

// The closed outline of the rectangle with corners of the radius.
QPainterPath RoundedPolygonPath(const QRectF &rect, float radius);
