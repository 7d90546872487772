#pragma once

// Registers the pictures this library carries (":/gobjects/..."). Resources of a static
// library are not registered by themselves; every first user calls this (repeat calls
// are harmless).
void InitGObjectsResources();
