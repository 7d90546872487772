#pragma once

class TValueList;

// The table of template keys offered to the user (key → description), in menu
// order: the host keys, then one "ad_" key per directory attribute. Built on first
// use; the inventory session adds its "inv_" keys to it. Main thread only.
TValueList &HostKeyTable();
