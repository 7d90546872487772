#pragma once
#include <QString>

// A byte count for people: "512 б", "1,4 Мб". Larger units show the whole quotient and,
// when there is a remainder, one decimal place cut (not rounded) from it.
QString SizeText(qint64 Bytes);
