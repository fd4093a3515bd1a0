/*
 * Gives callers of the C interface a camera they can create, aim, switch between perspective and
 * parallel projection, and read back. Entry points check their handles and pointers first and
 * answer with a result code, then do the work on the core camera inside CatchAll. Cameras made
 * here are noted as the caller's, and release accepts only those, so one that a model or a scene
 * owns can be changed through its handle but not freed. The projection mode decides which frustum
 * getter has an answer: the angle in perspective, the height otherwise.
 */
#include "brixelon/camera.h"

#include <cmath>
#include <memory>

#include "bxapi/catch_all.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "bxapi/records.h"
#include "model/scenes/camera.h"

using namespace bxapi;

namespace {

constexpr double kRadiansPerDegree = 0.0174532925199433;
/// Aspect ratios below this stand for none.
constexpr double kNoAspectRatio = 0.00001;

/// The orthographic height that the field of view of a perspective camera spans at its target.
void MatchOrthoHeightToFieldOfView(CCamera& camera) {
  // Half the angle and the distance to the target give half the span: at distance 10 with 90
  // degrees, 2 * 10 * tan(45 degrees) = 20.
  double height = 2 * camera.GetEyeTargetDistance() * std::tan(camera.GetFieldOfView() * kRadiansPerDegree / 2);
  // An angle that spans the width gives a width above, which the ratio turns into a height: 20 at
  // a ratio of 2 becomes 10. A ratio of zero is left out of the division, and the width then
  // serves as the height.
  if (!camera.IsFieldOfViewHeight() && camera.GetImageAspectRatio() != 0) height /= camera.GetImageAspectRatio();
  camera.SetOrthoHeight(height);
}

}  // namespace

BXResult BXCameraCreate(BXCameraHandle* camera) {
  if (!camera) return BX_RESULT_NULL_INPUT;
  // The caller's handle must start as null, so that a camera it already refers to is not
  // overwritten and lost.
  if (*camera) return BX_RESULT_OUTPUT_ALREADY_SET;
  return CatchAll([&] {
    // The unique_ptr frees the camera if noting it throws; ownership passes to the caller only
    // after the note is made.
    auto made = std::make_unique<CCamera>();
    bxapi::NoteCallersCamera(made.get());
    *camera = Wrap<BXCameraHandle>(made.release());
  });
}

BXResult BXCameraRelease(BXCameraHandle* camera) {
  if (const BXResult checked = CheckRelease(camera)) return checked;
  // A model's or a scene's camera ends with its owner.
  if (!bxapi::IsCallersCamera(Unwrap(*camera))) return BX_RESULT_FAILED;
  // The note goes while the camera still exists, so that none is left for an address that a later
  // camera may be given.
  bxapi::ForgetCallersCamera(Unwrap(*camera));
  return bxapi::DeleteReleased(camera);
}

BXResult BXCameraSetOrientation(BXCameraHandle camera, const BXPoint3d* eye, const BXPoint3d* target,
                                const BXVector3d* up) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  if (!eye || !target || !up) return BX_RESULT_NULL_INPUT;
  // A load puts a camera whose eye is no number back at its default place, and one whose target is, or whose view
  // overflows, before the eye.
  const CPoint3d from = FromRecord(*eye);
  const CPoint3d to = FromRecord(*target);
  // Two finite points can still lie infinitely far apart: x of 1e308 and of -1e308 differ by
  // 2e308, more than a double holds. Hence the difference is tested as well.
  if (!from.IsFinite() || !to.IsFinite() || !FromRecord(*up).IsFinite() || !(to - from).IsFinite()) {
    return BX_RESULT_OUT_OF_RANGE;
  }
  return CatchAll([&] {
    CCamera& object = *Unwrap(camera);
    object.SetOrientation(from, to, CUnitVector3d(FromRecord(*up)));
    // This follows SetOrientation because the height depends on the new distance from eye to
    // target. It replaces any height set before; a parallel camera keeps its own, since there the
    // height is the setting that counts.
    if (object.IsPerspective()) MatchOrthoHeightToFieldOfView(object);
  });
}

BXResult BXCameraGetOrientation(BXCameraHandle camera, BXPoint3d* eye, BXPoint3d* target, BXVector3d* up) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  if (!eye || !target || !up) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CCamera& object = *Unwrap(camera);
    *eye = ToRecord(object.GetEye());
    *target = ToRecord(object.GetTarget());
    *up = ToRecord(object.GetUp());
  });
}

BXResult BXCameraGetViewTransformation(BXCameraHandle camera, BXTransformation* transformation) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  if (!transformation) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CTransformation view;
    Unwrap(camera)->ComputeViewTransformation(view, /*centre_at_eye=*/true);
    *transformation = ToRecord(view);
  });
}

BXResult BXCameraSetPerspectiveFrustumFOV(BXCameraHandle camera, double fov) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CCamera& object = *Unwrap(camera);
    object.SetPerspective(true);
    object.SetFieldOfView(fov);
    // The angle is taken as vertical from here on, so matching the orthographic height no longer
    // involves the aspect ratio.
    object.SetFieldOfViewIsHeight(true);
  });
}

BXResult BXCameraGetPerspectiveFrustumFOV(BXCameraHandle camera, double* fov) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  if (!fov) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CCamera& object = *Unwrap(camera);
    // A parallel camera leaves the output untouched. In perspective the angle comes back as
    // stored, without telling whether it spans the height or the width.
    if (!object.IsPerspective()) return BX_RESULT_NO_VALUE;
    *fov = object.GetFieldOfView();
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXCameraSetOrthographicFrustumHeight(BXCameraHandle camera, double height) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CCamera& object = *Unwrap(camera);
    object.SetPerspective(false);
    object.SetOrthoHeight(height);
  });
}

BXResult BXCameraGetOrthographicFrustumHeight(BXCameraHandle camera, double* height) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  if (!height) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CCamera& object = *Unwrap(camera);
    if (object.IsPerspective()) return BX_RESULT_NO_VALUE;
    *height = object.GetOrthoHeight();
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXCameraGetAspectRatio(BXCameraHandle camera, double* aspect_ratio) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  if (!aspect_ratio) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const double ratio = Unwrap(camera)->GetImageAspectRatio();
    // A ratio of 0.000005 reports zero and no value, while 0.00001 itself is returned as it is.
    // Unlike the frustum getters, this one writes its output even when there is no value.
    if (ratio < kNoAspectRatio) {
      *aspect_ratio = 0;
      return BX_RESULT_NO_VALUE;
    }
    *aspect_ratio = ratio;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXCameraSetPerspective(BXCameraHandle camera, bool perspective) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(camera)->SetPerspective(perspective); });
}

BXResult BXCameraGetPerspective(BXCameraHandle camera, bool* perspective) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  if (!perspective) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *perspective = Unwrap(camera)->IsPerspective(); });
}

BXResult BXCameraGetClippingDistances(BXCameraHandle camera, double* znear, double* zfar) {
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  // Both outputs are required, even from a caller that wants only one of the distances.
  if (!znear || !zfar) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CCamera& object = *Unwrap(camera);
    *znear = object.GetNearDistance();
    *zfar = object.GetFarDistance();
  });
}
