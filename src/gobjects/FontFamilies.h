#pragma once
#include <QString>
#include <QStringList>

// The family to draw with for a face name from a map: faces of the original
// platform resolve to their installed metric twins, others stay as they are.
QString ResolveFaceName(const QString &faceName);

// Installed scalable (TrueType / OpenType) font families, sorted, without
// duplicates; collected on first use.
const QStringList &FontFamilies();
