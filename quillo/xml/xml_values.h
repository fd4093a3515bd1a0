#pragma once

#include <span>
#include <vector>

#include "quillo/utils/ustring.h"

// The small composite values that recur in XML documents. An element writer gives false when its element cannot be
// begun; an element reader gives false when there is no such child, and otherwise leaves the child again.
namespace quillo {

class IXMLInput;
class IXMLOutput;

namespace geometry {
class CPoint2d;
class CPoint3d;
class CTransformation;
class CUnitVector3d;
class CVector2d;
class CVector3d;
}  // namespace geometry

namespace utils {
class CLocalTime;
struct Guid;
class UnitsInfo;
}  // namespace utils

/// A 2-D point or vector in single precision.
struct FloatPair {
  float x = 0;
  float y = 0;

  bool operator==(const FloatPair&) const = default;
};

/// An element with the attributes "x", "y" and, in three dimensions, "z".
bool WritePoint3dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CPoint3d& point);
bool WriteVector3dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CVector3d& vector);
bool WriteUnitVector3dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CUnitVector3d& direction);
bool WritePoint2dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CPoint2d& point);
bool WriteVector2dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CVector2d& vector);
bool WritePoint2fElement(IXMLOutput& output, const quillo_ustring& name, const FloatPair& point);
bool WriteVector2fElement(IXMLOutput& output, const quillo_ustring& name, const FloatPair& vector);

/// A coordinate that is missing or unreadable keeps its value, and is no failure.
bool ReadPoint3dElement(IXMLInput& input, const quillo_ustring& name, geometry::CPoint3d& point);
bool ReadVector3dElement(IXMLInput& input, const quillo_ustring& name, geometry::CVector3d& vector);
bool ReadUnitVector3dElement(IXMLInput& input, const quillo_ustring& name, geometry::CUnitVector3d& direction);
bool ReadPoint2dElement(IXMLInput& input, const quillo_ustring& name, geometry::CPoint2d& point);
bool ReadVector2dElement(IXMLInput& input, const quillo_ustring& name, geometry::CVector2d& vector);
bool ReadPoint2fElement(IXMLInput& input, const quillo_ustring& name, FloatPair& point);
bool ReadVector2fElement(IXMLInput& input, const quillo_ustring& name, FloatPair& vector);

/// An element with the 16-number form in the attributes "m0" to "m15".
bool WriteTransformElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CTransformation& transform);
/// A number that is missing or unreadable keeps its value and makes the result false; the others are still taken.
bool ReadTransformElement(IXMLInput& input, const quillo_ustring& name, geometry::CTransformation& transform);

bool WriteUnitsElement(IXMLOutput& output, const quillo_ustring& name, const utils::UnitsInfo& units);
/// Announces the format, the unit and the precision. A missing setting keeps its value and makes the result false,
/// except "suppressDashesDisplay", which is then true.
bool ReadUnitsElement(IXMLInput& input, const quillo_ustring& name, utils::UnitsInfo& units);

/// A GUID is written in its canonical form and read in any of the three.
void WriteGuidAttribute(IXMLOutput& output, const quillo_ustring& name, const utils::Guid& guid);
void WriteGuidLeaf(IXMLOutput& output, const quillo_ustring& name, const utils::Guid& guid);
bool ReadGuidAttribute(IXMLInput& input, const quillo_ustring& name, utils::Guid& guid);
bool ReadGuidLeaf(IXMLInput& input, const quillo_ustring& name, utils::Guid& guid);

/// An attribute or a leaf such as "2014-03-05T09:07:03" in the machine's zone, or in universal time with a final "Z".
void WriteXMLDateTimeAttribute(IXMLOutput& output, const quillo_ustring& name, utils::CLocalTime time, bool universal);
void WriteXMLDateTime(IXMLOutput& output, const quillo_ustring& name, utils::CLocalTime time, bool universal);
/// False, with the time unchanged, unless the text begins with year, month and day. Missing clock fields are 0.
bool ReadXMLDateTimeAttribute(IXMLInput& input, const quillo_ustring& name, utils::CLocalTime& time);
bool ReadXMLDateTime(IXMLInput& input, const quillo_ustring& name, utils::CLocalTime& time);

/// A leaf with all the coordinates, separated by commas.
void Write2dPointList(IXMLOutput& output, const quillo_ustring& name, std::span<const FloatPair> points);
/// Appends the points. False when a coordinate is left over; a missing leaf is success.
bool Read2dPointList(IXMLInput& input, const quillo_ustring& name, std::vector<FloatPair>& points);

}  // namespace quillo
