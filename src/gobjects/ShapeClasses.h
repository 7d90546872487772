#pragma once

// Registers the icon, text, shape, frame and picture classes with the object class
// registry. Each class also registers itself when its file is linked in; programs
// that read maps without naming these classes call this to be sure they are.
void RegisterShapeClasses();
