/*
 * Adds seven map object classes to the object class registry through
 * TAbstractGObject::RegisterClass, one call each. Each call builds the entry from the class's
 * StaticClassName and a factory that takes the parent list.
 */
#include "gobjects/ShapeClasses.h"

#include "gobjects/TGFrame.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"

void RegisterShapeClasses()
{
    TAbstractGObject::RegisterClass<TGIconObject>();
    TAbstractGObject::RegisterClass<TGPictureObject>();
    TAbstractGObject::RegisterClass<TGTextObject>();
    TAbstractGObject::RegisterClass<TGShape>();
    TAbstractGObject::RegisterClass<TGFrame>();
    TAbstractGObject::RegisterClass<TGTextFrame>();
    TAbstractGObject::RegisterClass<TGRTFFrame>();
}
