#pragma once

class QString;
class TValueList;

// The table of template keys offered to the user (key → description), in menu
// order: the host keys, then one "ad_" key per directory attribute. Built on first
// use; the inventory session adds its "inv_" keys to it. Main thread only.
TValueList &HostKeyTable();

// Whether an inventory field name may become an "inv_" key: letters, digits and "_"
// only (at most 128), so a hostile field list cannot smuggle anything into templates.
bool IsInventoryFieldName(const QString &Name);
