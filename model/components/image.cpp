/*
 * Answers questions about a placed picture by walking from the instance's definition to a face,
 * then to its material and texture, and gives null, zero or an empty name where that chain breaks.
 * Lengths come from combining the texture's scales with those of the transformation. The placement
 * setters end in SetPlacement(), which rebuilds the whole transformation from values read back
 * from the current one. Whatever route a transformation takes through OnTransformationChanged(),
 * it is squared before the instance code sees it.
 */
#include "model/components/image.h"

#include <cmath>

#include "model/components/component_definition.h"
#include "model/components/pick_helper.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/os/file_system.h"
#include "quillo/utils/to_integer.h"

namespace {

constexpr double kSizeTolerance = 0.001;

}  // namespace

// The record is the instance's, read by the instance's schema.
constinit const CRuntimeClass CImage::kClass =
    CRuntimeClass::Persistent<CImage, CComponentInstance>("CImage", ClassSchemas::Always(1));

// Works on the material slot of the instance itself, not on the face's material that
// GetImageMaterial() finds. The use is released while the pointer is still at hand, and only then
// is the slot cleared.
void CImage::ReleaseOwnMaterial() {
  CMaterial* material = GetMaterial();
  if (!material) return;
  material->ReleaseUse(/*notify=*/true);
  PutMaterial(nullptr);
}

void CImage::Load(CArchive& archive) {
  CComponentInstance::Load(archive);
  // The record may hold a transformation with another z axis or z scale, so it is squared as soon
  // as it has been read.
  OnTransformationChanged();
  ReleaseOwnMaterial();
}

void CImage::Store(CArchive& archive) const {
  CComponentInstance::Store(archive);
  const_cast<CImage*>(this)->ReleaseOwnMaterial();
}

// The cross product is taken in the order that keeps the handedness. With x (1, 0, 0) and y (0, 1,
// 0) the z axis is (0, 0, 1), but (0, 0, -1) when the transformation is mirrored. The x and y
// scales are then put back on top of the frame.
CTransformation CImage::SquaredToItsPlane(const CTransformation& transformation) {
  const CVector3d x_axis = transformation.GetXAxis();
  const CVector3d y_axis = transformation.GetYAxis();
  const CUnitVector3d z_axis(transformation.IsMirrored() ? y_axis.Cross(x_axis) : x_axis.Cross(y_axis));
  const CTransformation frame(x_axis, y_axis, z_axis, transformation.GetOrigin());
  return frame * CTransformation::Scaling(transformation.GetXScale(), transformation.GetYScale(), 1);
}

void CImage::OnTransformationChanged() {
  // Must come before the base class call, which would otherwise react to a transformation that is
  // replaced afterwards.
  PutTransformation(SquaredToItsPlane(GetTransformation()));
  CComponentInstance::OnTransformationChanged();
}

// The picture

CFace* CImage::GetFace() const {
  const CComponentDefinition* definition = GetDefinition();
  if (!definition) return nullptr;
  // Other elements of the definition, such as edges, are passed over; the cast is sound because
  // the type was just compared.
  for (CDrawingElement* element : definition->GetElementSet()) {
    if (element->GetType() == EntityType::kFace) return static_cast<CFace*>(element);
  }
  return nullptr;
}

CMaterial* CImage::GetImageMaterial() const {
  const CFace* face = GetFace();
  return face ? face->GetMaterial() : nullptr;
}

CTexture* CImage::GetTexture() const {
  const CMaterial* material = GetImageMaterial();
  return material ? material->GetTexture() : nullptr;
}

quillo_ustring CImage::GetFileName() const {
  const CTexture* texture = GetTexture();
  return texture ? texture->GetFileName() : quillo_ustring();
}

int32_t CImage::GetPixelWidth() const {
  const CTexture* texture = GetTexture();
  return texture ? utils::ToInt32(texture->GetXScale()) : 0;
}

int32_t CImage::GetPixelHeight() const {
  const CTexture* texture = GetTexture();
  return texture ? utils::ToInt32(texture->GetYScale()) : 0;
}

// A picture 640 pixels wide at an x scale of 0.5 is 320 long. Without a texture the pixel count,
// and so the length, is 0.
double CImage::GetWidth() const { return GetXScale() * GetPixelWidth(); }

double CImage::GetHeight() const { return GetYScale() * GetPixelHeight(); }

bool CImage::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  const CFace* face = GetFace();
  if (!face) return false;
  CLine3d eye_line;
  pick.GetPickRay(eye_line.point, eye_line.direction);
  CPoint3d crossing;
  // Only the plane is met, not the outline of the face. When there is no crossing the two results
  // stay as the caller left them.
  if (!eye_line.IntersectPlane(face->GetPlane(), crossing)) return false;
  nearest = farthest = eye_line.point.DistanceTo(crossing);
  return true;
}

// The placement

void CImage::SetPlacement(const CPoint3d& origin, const CVector3d& normal, double rotation, double x_scale,
                          double y_scale) {
  // The product applies from right to left: scale along the picture's own axes, turn about z, then
  // move into the frame. Scaling after the turn would skew a turned picture whose two scales
  // differ.
  const CTransformation frame(origin, CUnitVector3d(normal));
  const CTransformation turn = CTransformation::Rotation(CPoint3d(), CVector3d(0, 0, 1), rotation);
  SetTransformation(frame * turn * CTransformation::Scaling(x_scale, y_scale, 1));
}

void CImage::SetOrigin(const CPoint3d& origin) {
  SetPlacement(origin, GetNormal(), GetRotation(), GetXScale(), GetYScale());
}

void CImage::SetNormal(const CVector3d& normal) {
  SetPlacement(GetOrigin(), normal, GetRotation(), GetXScale(), GetYScale());
}

// Without pixels no scale gives the size, so the placement stays.
void CImage::SetSize(double width, double height) {
  // Both lengths must be close for the call to do nothing; a change in one alone rebuilds the
  // placement.
  if (std::abs(width - GetWidth()) < kSizeTolerance && std::abs(height - GetHeight()) < kSizeTolerance) return;
  const int32_t pixel_width = GetPixelWidth();
  const int32_t pixel_height = GetPixelHeight();
  if (pixel_width == 0 || pixel_height == 0) return;
  // For 640 by 480 pixels, a size of 320 by 240 gives the scales 0.5 and 0.5. The test for zero
  // above keeps these divisions defined.
  SetPlacement(GetOrigin(), GetNormal(), GetRotation(), width / pixel_width, height / pixel_height);
}

// Display

bool CImage::AreEdgesHidden() const {
  const CFace* face = GetFace();
  const CLoop* outline = face ? face->GetOuterLoop() : nullptr;
  const CEdgeUse* use = outline ? outline->GetFirstEdgeUse() : nullptr;
  return use && use->GetEdge() && use->GetEdge()->IsHiddenFlagSet();
}

void CImage::SetEdgesHidden(bool hidden) {
  const CFace* face = GetFace();
  const CLoop* outline = face ? face->GetOuterLoop() : nullptr;
  CEdgeUse* first = outline ? outline->GetFirstEdgeUse() : nullptr;
  if (!first) return;
  const int count = outline->GetEdgeUseCount();
  CEdgeUse* use = first;
  // The count ends the walk where the edge uses lead back to the first one, and the null test ends
  // it where the chain breaks off.
  for (int i = 0; i < count && use; ++i, use = use->GetNext()) {
    if (CEdge* edge = use->GetEdge()) edge->SetHidden(hidden);
  }
}

ImageFileStamp::ImageFileStamp(const quillo_ustring& file_path) : path(file_path) {
  exists = utils::FileExists(file_path);
  if (exists) modification_time = utils::GetFileModificationTime(file_path);
}
