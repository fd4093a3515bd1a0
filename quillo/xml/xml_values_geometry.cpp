/*
 * Carries points, vectors, transformations and point lists between their C++ objects and XML. The
 * coordinate functions hand over to one writing and one reading template, which find out from the
 * members of the tuple whether there is a third dimension. A scoped object keeps an element open
 * while its attributes pass, so they must be handled during its lifetime. Element readers work
 * directly on the caller's object, which is how a value absent from the document survives; the
 * point list is parsed from one leaf and appended instead.
 */
#include <array>
#include <string>

#include "quillo/geometry/point2d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/xml/xml_values.h"

namespace quillo {
namespace {

using Matrix = std::array<double, 16>;

// Works for a type with members x and y that SetAttribute accepts, in single or double precision.
// The z line is dropped at compile time when the type has no z, so a FloatPair compiles here too.
template <typename Tuple>
bool WriteCoordinates(IXMLOutput& output, const quillo_ustring& name, const Tuple& tuple) {
  const ScopedXmlElement element(output, name);
  if (!element) return false;
  output.SetAttribute("x", tuple.x);
  output.SetAttribute("y", tuple.y);
  if constexpr (requires { tuple.z; }) output.SetAttribute("z", tuple.z);
  return true;
}

template <typename Tuple>
bool ReadCoordinates(IXMLInput& input, const quillo_ustring& name, Tuple& tuple) {
  const ScopedXmlChild element(input, name);
  if (!element) return false;
  // The results of the attribute reads are not looked at, so false means a missing child and
  // nothing else.
  input.ReadAttribute("x", tuple.x);
  input.ReadAttribute("y", tuple.y);
  if constexpr (requires { tuple.z; }) input.ReadAttribute("z", tuple.z);
  return true;
}

// Index 0 gives "m0" and 15 gives "m15". The cast is there because %d stands for an int, not a
// size_t.
quillo_ustring MatrixAttributeName(size_t index) { return utils::Format("m%d", static_cast<int>(index)); }

}  // namespace

bool WritePoint3dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CPoint3d& point) {
  return WriteCoordinates(output, name, point);
}

bool WriteVector3dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CVector3d& vector) {
  return WriteCoordinates(output, name, vector);
}

bool WriteUnitVector3dElement(IXMLOutput& output, const quillo_ustring& name,
                              const geometry::CUnitVector3d& direction) {
  return WriteCoordinates(output, name, direction);
}

bool WritePoint2dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CPoint2d& point) {
  return WriteCoordinates(output, name, point);
}

bool WriteVector2dElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CVector2d& vector) {
  return WriteCoordinates(output, name, vector);
}

bool WritePoint2fElement(IXMLOutput& output, const quillo_ustring& name, const FloatPair& point) {
  return WriteCoordinates(output, name, point);
}

bool WriteVector2fElement(IXMLOutput& output, const quillo_ustring& name, const FloatPair& vector) {
  return WriteCoordinates(output, name, vector);
}

bool ReadPoint3dElement(IXMLInput& input, const quillo_ustring& name, geometry::CPoint3d& point) {
  return ReadCoordinates(input, name, point);
}

bool ReadVector3dElement(IXMLInput& input, const quillo_ustring& name, geometry::CVector3d& vector) {
  return ReadCoordinates(input, name, vector);
}

bool ReadUnitVector3dElement(IXMLInput& input, const quillo_ustring& name, geometry::CUnitVector3d& direction) {
  if (!ReadCoordinates(input, name, direction)) return false;
  // The coordinates arrive one by one, so the length must be restored afterwards. The attributes
  // 3, 4 and 0 become 0.6, 0.8 and 0. If one is missing, the old coordinate takes part in the new
  // length.
  direction.Normalize();
  return true;
}

bool ReadPoint2dElement(IXMLInput& input, const quillo_ustring& name, geometry::CPoint2d& point) {
  return ReadCoordinates(input, name, point);
}

bool ReadVector2dElement(IXMLInput& input, const quillo_ustring& name, geometry::CVector2d& vector) {
  return ReadCoordinates(input, name, vector);
}

bool ReadPoint2fElement(IXMLInput& input, const quillo_ustring& name, FloatPair& point) {
  return ReadCoordinates(input, name, point);
}

bool ReadVector2fElement(IXMLInput& input, const quillo_ustring& name, FloatPair& vector) {
  return ReadCoordinates(input, name, vector);
}

bool WriteTransformElement(IXMLOutput& output, const quillo_ustring& name, const geometry::CTransformation& transform) {
  const ScopedXmlElement element(output, name);
  if (!element) return false;
  Matrix matrix;
  transform.ToMatrix4d(matrix);
  for (size_t i = 0; i < matrix.size(); ++i) output.SetAttribute(MatrixAttributeName(i), matrix[i]);
  return true;
}

bool ReadTransformElement(IXMLInput& input, const quillo_ustring& name, geometry::CTransformation& transform) {
  const ScopedXmlChild element(input, name);
  if (!element) return false;
  Matrix matrix;
  // Filling the matrix from the current transform first gives every missing number its old value;
  // without this the array would be uninitialised.
  transform.ToMatrix4d(matrix);
  bool complete = true;
  // The &= operator evaluates its right side even when the result is already false, so a bad "m3"
  // does not keep "m4" from being read. With && the loop would skip the rest.
  for (size_t i = 0; i < matrix.size(); ++i) complete &= input.ReadAttribute(MatrixAttributeName(i), matrix[i]);
  transform.SetFromMatrix4d(matrix);
  return complete;
}

void Write2dPointList(IXMLOutput& output, const quillo_ustring& name, std::span<const FloatPair> points) {
  std::string list;
  // The points (1, 2) and (3, 4) are listed in the order 1, 2, 3, 4. An empty span still writes
  // the leaf, with an empty text.
  for (const FloatPair& point : points) {
    AppendXmlListItem(list, point.x);
    AppendXmlListItem(list, point.y);
  }
  output.WriteLeaf(name, std::move(list));
}

bool Read2dPointList(IXMLInput& input, const quillo_ustring& name, std::vector<FloatPair>& points) {
  quillo_ustring text;
  input.ReadLeaf(name, text);
  // The views below point into this string, so it must outlive the loop. A missing leaf leaves it
  // empty and the loop does not run.
  const std::string list = text.ToUTF8();
  for (std::string_view rest = list; !rest.empty();) {
    // A pair needs a comma between its halves. For "1,2,3" the point (1, 2) is appended, then the
    // lone 3 gives false; points appended before that stay in the vector.
    if (rest.find(',') == std::string_view::npos) return false;
    std::string_view x_text = TakeXmlListItem(rest);
    const std::string_view y_text = TakeXmlListItem(rest);
    // As with scanf, the first thing that does not match ends the pair.
    FloatPair& point = points.emplace_back();
    // An x item such as "1a" leaves a rest after its number, so y is not scanned and stays 0. The
    // point is kept all the same, and the next pair starts at its proper place because both items
    // were taken beforehand.
    if (TakeXmlNumber(x_text, point.x) && x_text.empty()) ScanXmlNumber(y_text, point.y);
  }
  return true;
}

}  // namespace quillo
