/*
 * Stores the program's value types in a CArchive as bare fields, with no tags or lengths between
 * them. Nothing in the stream says what comes next, so each reader has to take the same widths in
 * the same order as its writer. The geometry operators build on one another: lines, arcs and
 * transformations are made of points, vectors and doubles. Readers pass the numbers through
 * constructors or setters where a type has a form to restore, such as unit length.
 */
#include "quillo/mfc/archive_operators.h"

#include <array>

#include "quillo/geometry/arc3d.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/utils/color.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/local_time.h"

namespace quillo::mfc {

using geometry::CArc3d;
using geometry::CLine3d;
using geometry::CLineRange3d;
using geometry::CMatrix3d;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace {

// Writes the numbers in index order without a count, so the reader has to ask for the same kCount.
template <size_t kCount>
CArchive& WriteDoubles(CArchive& archive, const std::array<double, kCount>& numbers) {
  for (const double number : numbers) archive << number;
  return archive;
}

// The array starts uninitialised, and the loop fills it in index order before it is returned.
template <size_t kCount>
std::array<double, kCount> ReadDoubles(CArchive& archive) {
  std::array<double, kCount> numbers;
  for (double& number : numbers) archive >> number;
  return numbers;
}

}  // namespace

CArchive& operator<<(CArchive& archive, const utils::CColor& color) { return archive << color.GetWord(); }

// The width is spelled out here because the stream does not carry it; it has to match what
// GetWord() returns.
CArchive& operator>>(CArchive& archive, utils::CColor& color) {
  color = utils::CColor(archive.Read<uint32_t>());
  return archive;
}

CArchive& operator<<(CArchive& archive, const utils::CLocalTime& time) { return archive << time.LowPart(); }

// Reads a signed number, so the stored bits 0xFFFFFFFF come back as -1.
CArchive& operator>>(CArchive& archive, utils::CLocalTime& time) {
  time = utils::CLocalTime(archive.ReadInt());
  return archive;
}

// Goes field by field, so padding and byte layout of the struct in memory do not matter: 4 + 2 + 2
// + 8 = 16 bytes.
CArchive& operator<<(CArchive& archive, const utils::Guid& guid) {
  archive << guid.Data1 << guid.Data2 << guid.Data3;
  archive.WriteBytes(guid.Data4);
  return archive;
}

CArchive& operator>>(CArchive& archive, utils::Guid& guid) {
  archive >> guid.Data1 >> guid.Data2 >> guid.Data3;
  archive.ReadExactly(guid.Data4.data(), guid.Data4.size());
  return archive;
}

// Takes a non-const reference because loading overwrites the value; storing leaves it as it was.
void SerializeGuid(CArchive& archive, utils::Guid& guid) {
  if (archive.IsStoring()) {
    archive << guid;
  } else {
    archive >> guid;
  }
}

CArchive& operator<<(CArchive& archive, const CPoint3d& point) { return archive << point.x << point.y << point.z; }

CArchive& operator>>(CArchive& archive, CPoint3d& point) { return archive >> point.x >> point.y >> point.z; }

CArchive& operator<<(CArchive& archive, const CVector3d& vector) { return archive << vector.x << vector.y << vector.z; }

CArchive& operator>>(CArchive& archive, CVector3d& vector) { return archive >> vector.x >> vector.y >> vector.z; }

// The cast picks the overload for plain vectors. Without it the call would choose this same
// operator again and never end.
CArchive& operator<<(CArchive& archive, const CUnitVector3d& vector) {
  return archive << static_cast<const CVector3d&>(vector);
}

// Reads a plain vector first and lets the constructor restore unit length; reading the unit type
// here would lead back to this operator.
CArchive& operator>>(CArchive& archive, CUnitVector3d& vector) {
  vector = CUnitVector3d(archive.Read<CVector3d>());
  return archive;
}

CArchive& operator<<(CArchive& archive, const CPlane3d& plane) { return archive << plane.GetNormal() << plane.d; }

// Takes the normal's three components and d as one block of four doubles, so that Set() gets them
// together.
CArchive& operator>>(CArchive& archive, CPlane3d& plane) {
  const auto [a, b, c, d] = ReadDoubles<4>(archive);
  plane.Set(a, b, c, d);
  return archive;
}

CArchive& operator<<(CArchive& archive, const CMatrix3d& matrix) { return WriteDoubles(archive, matrix.GetElements()); }

CArchive& operator>>(CArchive& archive, CMatrix3d& matrix) {
  matrix = CMatrix3d(ReadDoubles<9>(archive));
  return archive;
}

CArchive& operator<<(CArchive& archive, const CTransformation& transformation) {
  WriteDoubles(archive, transformation.GetLinearPart());
  return archive << transformation.GetTranslation() << transformation.GetScale();
}

// Reads 9 + 3 + 1 = 13 doubles. The first two parts go into locals because C++ does not fix the
// order in which arguments are evaluated; only one read is left inside the call to Set().
CArchive& operator>>(CArchive& archive, CTransformation& transformation) {
  const CTransformation::LinearPart linear = ReadDoubles<9>(archive);
  const auto translation = archive.Read<CVector3d>();
  transformation.Set(linear, translation, archive.ReadDouble());
  return archive;
}

CArchive& operator<<(CArchive& archive, const CLine3d& line) { return archive << line.point << line.direction; }

CArchive& operator>>(CArchive& archive, CLine3d& line) {
  archive >> line.point;
  // Read as a unit vector, so a stored (0, 0, 2) becomes (0, 0, 1).
  line.direction = archive.Read<CUnitVector3d>();
  return archive;
}

void WriteGuideLineGeometry(CArchive& archive, const CLineRange3d& range) {
  archive << range.point << range.direction << range.t_min << range.t_max;
}

// The direction goes in through SetDirection() instead of the field, and the two bounds are then
// taken as stored.
void ReadGuideLineGeometry(CArchive& archive, CLineRange3d& range) {
  archive >> range.point;
  range.SetDirection(archive.Read<CUnitVector3d>());
  archive >> range.t_min >> range.t_max;
}

void WriteArc3d(CArchive& archive, const CArc3d& arc) {
  archive << arc.GetCenter() << arc.GetNormal() << arc.GetXAxis();
  // The y axis comes last, so a record without it has the same layout up to that point.
  archive << arc.GetStartAngle() << arc.GetEndAngle() << arc.GetYAxis();
}

// The caller has to know from elsewhere whether the record holds a y axis. A wrong true would
// consume the next three doubles, 24 bytes, of whatever follows.
void ReadArc3d(CArchive& archive, CArc3d& arc, bool has_y_axis) {
  arc.SetCenter(archive.Read<CPoint3d>());
  // The plane is built through the centre, which therefore has to be set first.
  arc.SetPlane(CPlane3d(arc.GetCenter(), archive.Read<CUnitVector3d>()));
  arc.SetXAxis(archive.Read<CVector3d>());
  arc.SetStartAngle(archive.ReadDouble());
  arc.SetEndAngle(archive.ReadDouble());
  if (has_y_axis) arc.SetYAxis(archive.Read<CVector3d>());
  // Runs after all parts are set, and derives the y axis only when the record gave none.
  arc.UpdateFromAxes(/*rebuild_y_axis=*/!has_y_axis);
}

// When storing, `has_y_axis` has no effect, because the y axis is written in any case.
void SerializeArc3d(CArchive& archive, CArc3d& arc, bool has_y_axis) {
  if (archive.IsStoring()) {
    WriteArc3d(archive, arc);
  } else {
    ReadArc3d(archive, arc, has_y_axis);
  }
}

quillo_ustring FormatCoordinates(double x, double y, double z) { return utils::Format(u"[%.4f, %.4f, %.4f]", x, y, z); }

quillo_ustring FormatCoordinatesBriefly(double x, double y, double z) {
  return utils::Format(u"(%.2f, %.2f, %.2f)", x, y, z);
}

}  // namespace quillo::mfc
