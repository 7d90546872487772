#pragma once

class QImage;
class QPainter;
class QRect;

// The soft drop-shadow border that frames and pictures draw around themselves,
// made from the 25 x 25 resource picture "SHADOWFRAME" as a nine-slice image with
// 10-px corners; the centre is left alone. Nothing is drawn into a rectangle
// narrower or lower than 23 px.
void DrawShadowFrame(QPainter &canvas, const QRect &rect);

// The decoded resource picture (decoded once).
const QImage &ShadowFrameImage();
