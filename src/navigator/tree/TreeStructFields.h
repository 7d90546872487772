#pragma once
#include "TTreeStructEditModel.h"

class TValueList;

// The fields a grouping level can use: the server's inventory fields by their captions,
// then "ad_" + every directory attribute by the description the key table gives it.
QList<TTreeStructEditModel::TField> TreeStructFields(const TValueList &ServerFields);
