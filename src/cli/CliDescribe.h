#pragma once

class QJsonArray;
class QJsonObject;
class TAbstractGObject;
class TGPictureList;
struct TMapProperties;

// The JSON that dump prints for the parts every file kind shares, so a picture, a map
// and an object read the same, key for key, whichever file they came from.
namespace cli {

// guid, format, size, width, height and decodable per picture (null format, width and
// height and an error text when the bytes do not decode).
QJsonArray DescribePictures(TGPictureList &store);
// Every stored map property, as stored (a map opens for viewing whatever readOnly says).
QJsonObject DescribeMapProperties(const TMapProperties &props);
// class, position, bounds, the common fields, and the texts, picture and points that
// the object's kind has.
QJsonObject DescribeObject(TAbstractGObject *obj);

} // namespace cli
