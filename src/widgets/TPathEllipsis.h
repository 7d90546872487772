#pragma once
#include <QString>

class QFontMetrics;

// Shortens a path to fit a width by replacing part of its middle with "...", keeping
// the file name whole whenever it fits: "/home/anna/.../plant.net".
QString PathEllipsis(const QString &path, const QFontMetrics &metrics, int width);
