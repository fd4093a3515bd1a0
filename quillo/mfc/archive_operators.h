#pragma once

#include <cstdint>

#include "quillo/mfc/archive.h"

namespace quillo::geometry {
class CArc3d;
class CLine3d;
class CLineRange3d;
class CMatrix3d;
class CPlane3d;
class CPoint3d;
class CTransformation;
class CUnitVector3d;
class CVector3d;
}  // namespace quillo::geometry

namespace quillo::utils {
class CColor;
class CLocalTime;
class CTypedValue;
struct Guid;
}  // namespace quillo::utils

// The stored forms of the value types. Each also reads through `archive.Read<T>()`.
namespace quillo::mfc {

/// Red, green, blue and alpha, a byte each.
CArchive& operator<<(CArchive& archive, const utils::CColor& color);
CArchive& operator>>(CArchive& archive, utils::CColor& color);

/// The low 32 bits of the seconds, read back with their sign.
CArchive& operator<<(CArchive& archive, const utils::CLocalTime& time);
CArchive& operator>>(CArchive& archive, utils::CLocalTime& time);

/// Numbers of 32, 16 and 16 bits, then eight bytes.
CArchive& operator<<(CArchive& archive, const utils::Guid& guid);
CArchive& operator>>(CArchive& archive, utils::Guid& guid);
void SerializeGuid(CArchive& archive, utils::Guid& guid);

/// Three doubles each. Only a unit vector is normalised when read.
CArchive& operator<<(CArchive& archive, const geometry::CPoint3d& point);
CArchive& operator>>(CArchive& archive, geometry::CPoint3d& point);
CArchive& operator<<(CArchive& archive, const geometry::CVector3d& vector);
CArchive& operator>>(CArchive& archive, geometry::CVector3d& vector);
CArchive& operator<<(CArchive& archive, const geometry::CUnitVector3d& vector);
CArchive& operator>>(CArchive& archive, geometry::CUnitVector3d& vector);

/// a, b, c and d, normalised when read.
CArchive& operator<<(CArchive& archive, const geometry::CPlane3d& plane);
CArchive& operator>>(CArchive& archive, geometry::CPlane3d& plane);

/// Nine doubles, row by row.
CArchive& operator<<(CArchive& archive, const geometry::CMatrix3d& matrix);
CArchive& operator>>(CArchive& archive, geometry::CMatrix3d& matrix);

/// The linear part row by row, the translation and the scale.
CArchive& operator<<(CArchive& archive, const geometry::CTransformation& transformation);
CArchive& operator>>(CArchive& archive, geometry::CTransformation& transformation);

/// The point and the direction, which is normalised when read.
CArchive& operator<<(CArchive& archive, const geometry::CLine3d& line);
CArchive& operator>>(CArchive& archive, geometry::CLine3d& line);

/// A line, then its two bounds. The operators are deleted because those of the base class would drop the bounds.
void WriteGuideLineGeometry(CArchive& archive, const geometry::CLineRange3d& range);
void ReadGuideLineGeometry(CArchive& archive, geometry::CLineRange3d& range);
CArchive& operator<<(CArchive& archive, const geometry::CLineRange3d& range) = delete;
CArchive& operator>>(CArchive& archive, geometry::CLineRange3d& range) = delete;

/// Centre, normal, x axis, both angles and y axis. The y axis is always written; for an old record that lacks it,
/// it is rebuilt.
void WriteArc3d(CArchive& archive, const geometry::CArc3d& arc);
void ReadArc3d(CArchive& archive, geometry::CArc3d& arc, bool has_y_axis);
void SerializeArc3d(CArchive& archive, geometry::CArc3d& arc, bool has_y_axis);

/// How deep the arrays of a typed value may nest. Going deeper is kBadData, in both directions.
inline constexpr int32_t kMaxArrayDepth = 256;

/// The type code in a byte, then the value. An array without elements reads back as the empty value, and a code that
/// names no type is kept. A failed read leaves the value empty.
void WriteTypedValue(CArchive& archive, const utils::CTypedValue& value);
void ReadTypedValue(CArchive& archive, utils::CTypedValue& value);

/// Coordinates for diagnostics: "[1.0000, 2.0000, 3.0000]" and "(1.00, 2.00, 3.00)".
quillo_ustring FormatCoordinates(double x, double y, double z);
quillo_ustring FormatCoordinatesBriefly(double x, double y, double z);

}  // namespace quillo::mfc
