/*
 * Computes the cameras between two given ones, with t running from 0 at the first to 1 at the
 * second. Create picks a plain or a helical path, and Evaluate blends the scalar values and asks
 * EyeAt, DirectionAt and UpAt for the orientation. The plain path moves the eye on a straight line
 * while direction and up turn about fixed axes. The cubic path looks along a curve, and the
 * helical one moves the eye in cylindrical coordinates about an axis chosen in its constructor.
 * Parts of that choice depend on the bounds of the current model at construction.
 */
#include "model/scenes/camera_path.h"

#include <cmath>

#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/transformation.h"

namespace {

using geometry::kPi;
using geometry::kTwoPi;

double Blend(double first, double second, double t) { return (1 - t) * first + t * second; }

CVector3d Turned(const CVector3d& vector, const CVector3d& axis, double angle) {
  return CTransformation::Rotation(CPoint3d(), axis, angle) * vector;
}

bool Coincide(const CPoint3d& a, const CPoint3d& b) { return a.IsEqual(b, CCameraPath::kTolerance); }

/// The foot of the point on the line.
CPoint3d ProjectOntoLine(const CPoint3d& point, const CPoint3d& origin, const CUnitVector3d& direction) {
  // For the x axis as the line and the point (3, 4, 0) the foot is (3, 0, 0). The direction must
  // have length 1.
  return origin + direction * (point - origin).Dot(direction);
}

/// The bounds of the current model's root component; empty without a model or geometry.
CBoundingBox3d CurrentModelBounds() {
  const CBrixelonModel* model = GetCurrentModel();
  const CComponent* root = model ? model->GetRootComponent() : nullptr;
  return root ? root->GetBounds() : CBoundingBox3d();
}

double HalfFieldOfViewTangent(const CCamera& camera) {
  return std::tan(geometry::DegreesToRadians(camera.GetFieldOfView()) / 2);
}

/// The aspect ratio along the path: blended while both are set, else the second's unless only the first is set.
double BlendAspect(double first, double second, double t) {
  // An unset ratio is 0 and not a shape, so it is not blended: halfway between 0 and 2 would be a
  // square picture that neither camera has.
  if (first > 0) return second > 0 ? Blend(first, second, t) : 0;
  return second > 0 ? second : 0;
}

/// The point between two cameras about which a path turns: the middle of two points, or, when both cameras look
/// towards the middle of the current model, the middle of where each view line passes it.
CPoint3d OrbitCentre(const CPoint3d& p, const CPoint3d& q, const CCamera& first, const CCamera& second) {
  const CBoundingBox3d bounds = CurrentModelBounds();
  if (!bounds.IsEmpty()) {
    const CPoint3d c = bounds.GetCenter();
    const CUnitVector3d d1 = first.GetDirection();
    const CUnitVector3d d2 = second.GetDirection();
    // Signed distance along the view line to the place nearest the model's middle; a positive one
    // means the middle lies in front of the camera.
    const double r1 = (c - first.GetEye()).Dot(d1);
    const double r2 = (c - second.GetEye()).Dot(d2);
    if (r1 > 0 && r2 > 0) {
      const CPoint3d a = first.GetEye() + d1 * r1;
      const CPoint3d b = second.GetEye() + d2 * r2;
      return CPoint3d((a.AsVector() + b.AsVector()) / 2);
    }
  }
  return CPoint3d((p.AsVector() + q.AsVector()) / 2);
}

}  // namespace

// The plain path

CCameraPath::CCameraPath(const CCamera& first, const CCamera& second) : first_(first), second_(second) {
  const CUnitVector3d d1 = first_.GetDirection();
  const CUnitVector3d d2 = second_.GetDirection();
  // Parallel directions have no cross product to serve as an axis, which leaves two cases:
  // opposite views, handled next, and equal ones, which need no turn.
  if (direction_axis_.Set(d1.Cross(d2))) {
    turn_direction_ = true;
    direction_angle_ = direction_axis_.AngleAround(d1, d2);
  } else if (d1.Dot(d2) < 0) {
    // Any perpendicular axis can carry a half turn. With up as the axis the view swings sideways
    // rather than over the top.
    direction_axis_ = first_.GetUp();
    turn_direction_ = true;
    direction_angle_ = kPi;
  } else {
    direction_axis_ = CUnitVector3d();
  }
  const CUnitVector3d& u1 = first_.GetUp();
  // Up turns about its own axis, independently of the direction, so the two need not stay
  // perpendicular on the way. Evaluate hands them to a setter that corrects up.
  if (up_axis_.Set(u1.Cross(second_.GetUp()))) {
    turn_up_ = true;
    up_angle_ = up_axis_.AngleAround(u1, second_.GetUp());
  } else {
    up_axis_ = CUnitVector3d();
  }
}

std::unique_ptr<CCameraPath> CCameraPath::Create(const CCamera& first, const CCamera& second) {
  const CUnitVector3d d1 = first.GetDirection();
  const CUnitVector3d d2 = second.GetDirection();
  // Coincident eyes give no line to compare the directions with, and equal directions need no
  // turn, so the straight path serves both.
  if (Coincide(first.GetEye(), second.GetEye()) || d1 == d2) return std::make_unique<CCameraPath>(first, second);
  const CUnitVector3d between(first.GetEye(), second.GetEye());
  const double a = d1.Dot(between);
  const double b = d2.Dot(between);
  // When both views run nearly along the line between the eyes, only cameras facing each other get
  // the helix; cosines 0.95 and 0.95, a flight straight ahead, stay plain. Otherwise just a pair
  // looking away from each other is plain, so 0.5 and 0.95 give a helix.
  const bool helical = std::abs(a) > 0.9 && std::abs(b) > 0.9 ? a > 0 && b < 0 : !(a < 0 && b > 0);
  if (helical) return std::make_unique<CCameraPathHelical>(first, second);
  return std::make_unique<CCameraPath>(first, second);
}

void CCameraPath::Evaluate(double t, CCamera& out) const {
  // The kind of projection cannot be blended, so the second camera's holds along the whole path,
  // even at t = 0.
  const bool perspective = second_.IsPerspective();
  double field_of_view = second_.GetFieldOfView();
  if (perspective) {
    // Blending tangents rather than angles makes the visible height at a fixed distance change
    // evenly. Halfway between 90 and 53.13 degrees the tangent is 0.75, or about 73.7 degrees.
    const double tangent = Blend(HalfFieldOfViewTangent(first_), HalfFieldOfViewTangent(second_), t);
    field_of_view = geometry::RadiansToDegrees(2 * std::atan(tangent));
  }
  // The setter places the target at the eye-target distance that `out` has on entry; the distances
  // of the two cameras are not blended.
  out.SetFromEyeAndDirection(EyeAt(t), DirectionAt(t), UpAt(t),
                             Blend(first_.GetNearDistance(), second_.GetNearDistance(), t),
                             Blend(first_.GetFarDistance(), second_.GetFarDistance(), t), perspective, field_of_view,
                             Blend(first_.GetOrthoHeight(), second_.GetOrthoHeight(), t));
  // These values are not touched by the setter above, so they are written separately; otherwise
  // `out` would keep its former ones.
  out.Set2DView(second_.Is2DView(), Blend(first_.Get2DScale(), second_.Get2DScale(), t),
                Blend(first_.Get2DCenterX(), second_.Get2DCenterX(), t),
                Blend(first_.Get2DCenterY(), second_.Get2DCenterY(), t));
  out.SetImageAspectRatio(BlendAspect(first_.GetImageAspectRatio(), second_.GetImageAspectRatio(), t));
  out.SetFieldOfViewIsHeight(first_.IsFieldOfViewHeight());
}

CPoint3d CCameraPath::EyeAt(double t) const {
  return CPoint3d(first_.GetEye().AsVector() * (1 - t) + second_.GetEye().AsVector() * t);
}

CUnitVector3d CCameraPath::TurnedDirection(double t) const {
  const CUnitVector3d d1 = first_.GetDirection();
  return turn_direction_ ? CUnitVector3d(Turned(d1, direction_axis_, t * direction_angle_)) : d1;
}

CUnitVector3d CCameraPath::DirectionAt(double t) const { return TurnedDirection(t); }

CUnitVector3d CCameraPath::UpAt(double t) const {
  const CUnitVector3d& u1 = first_.GetUp();
  return turn_up_ ? CUnitVector3d(Turned(u1, up_axis_, t * up_angle_)) : u1;
}

void CCameraPath::NegateDirectionTurn() { direction_angle_ = -direction_angle_; }

// The cubic path

CCameraPathCubic::CCameraPathCubic(const CCamera& first, const CCamera& second) : CCameraPath(first, second) {
  CVector3d t1 = first_.GetDirection();
  CVector3d t2 = second_.GetDirection();
  // A first camera that looks away from the second eye has to travel backwards. Negating both
  // tangents keeps the curve from looping, and DirectionAt turns the view round again.
  if ((second_.GetEye() - first_.GetEye()).Dot(t1) < 0) {
    t1.Negate();
    t2.Negate();
    reversed_ = true;
  }
  curve_.FromHermite(first_.GetEye(), t1, second_.GetEye(), t2);
}

CUnitVector3d CCameraPathCubic::DirectionAt(double t) const {
  const CUnitVector3d tangent = curve_.TangentAt(t);
  return reversed_ ? -tangent : tangent;
}

// The helical path

CCameraPathHelical::CCameraPathHelical(const CCamera& first, const CCamera& second) : CCameraPath(first, second) {
  const CUnitVector3d d1 = first_.GetDirection();
  const CUnitVector3d d2 = second_.GetDirection();
  CUnitVector3d normal;
  if (normal.Set(d1.Cross(d2))) {
    SetUpSkewViewLines(normal);
  } else if (d1.Dot(d2) < 0 && !Coincide(first_.GetEye(), second_.GetEye())) {
    SetUpOppositeViews();
  }
  // Without a helical setup no axes exist, and EyeAt falls back to the straight line.
  if (!helical_) return;
  // Needs the centre and axes from the setup above, since the coordinates are measured in them.
  start_ = ToCylindrical(first_.GetEye(), d1);
  end_ = ToCylindrical(second_.GetEye(), d2);
  UnwrapAngles();
  // Tested after unwrapping, when the sign of the difference tells which way the eye goes round.
  // For opposite views a half turn either way ends in the same direction, so the view can follow
  // the eye.
  if (end_.angle - start_.angle < 0) NegateDirectionTurn();
  if (orbit_) SetUpOrbitTurns();
}

void CCameraPathHelical::SetUpSkewViewLines(const CUnitVector3d& normal) {
  const CUnitVector3d d1 = first_.GetDirection();
  const CUnitVector3d d2 = second_.GetDirection();
  CPoint3d near_first;
  CPoint3d near_second;
  CLine3d(first_.GetEye(), d1).ClosestPoints(CLine3d(second_.GetEye(), d2), near_first, near_second);
  const double turn = normal.AngleAround(d1, d2);
  const CVector3d turned_up = Turned(first_.GetUp(), normal, turn);
  // Tells whether the direct turn from one view to the other would arrive upside down. Two cameras
  // looking down at an object from opposite sides do this, as the turn passes through straight
  // down; they orbit about an upright axis instead.
  if (turned_up.Dot(second_.GetUp()) < 0) {
    SetUpOrbit(near_first, near_second);
  } else {
    SetUpSpiral(near_first, normal);
  }
}

void CCameraPathHelical::SetUpOrbit(const CPoint3d& near_first, const CPoint3d& near_second) {
  const CUnitVector3d d1 = first_.GetDirection();
  CUnitVector3d mean;
  // Opposite ups cancel out and leave no mean.
  if (!mean.Set(first_.GetUp() * 0.5 + second_.GetUp() * 0.5)) mean = first_.GetUp();
  const CPoint3d pivot = OrbitCentre(near_first, near_second, first_, second_);
  // The axis runs through the pivot along the mean up, and the centre is its point level with the
  // first eye, so the path starts at height 0.
  centre_ = ProjectOntoLine(first_.GetEye(), pivot, mean);
  z_axis_ = mean;
  if (Coincide(first_.GetEye(), centre_)) {
    // An eye on the axis has no radial direction, so x is the part of the view direction
    // perpendicular to the axis.
    y_axis_ = z_axis_.Cross(d1);
    x_axis_ = y_axis_.Cross(z_axis_);
  } else {
    x_axis_ = CUnitVector3d(centre_, first_.GetEye());
    y_axis_ = z_axis_.Cross(x_axis_);
  }
  orbit_ = true;
  helical_ = true;
}

void CCameraPathHelical::SetUpSpiral(const CPoint3d& near_first, const CUnitVector3d& normal) {
  const CUnitVector3d d1 = first_.GetDirection();
  const CUnitVector3d d2 = second_.GetDirection();
  const CPoint3d& eye1 = first_.GetEye();
  const CPoint3d& eye2 = second_.GetEye();
  centre_ = near_first;
  const CBoundingBox3d bounds = CurrentModelBounds();
  if (!bounds.IsEmpty() && first_.IsPerspective() && second_.IsPerspective() && !bounds.Contains(near_first) &&
      !bounds.Contains(eye1) && !bounds.Contains(eye2)) {
    // When each camera looks towards the middle of the model and sees all of it, the path turns about that middle.
    const CPoint3d c = bounds.GetCenter();
    const double diagonal = bounds.GetDiagonal();
    // The visible height at the middle's distance must exceed the diagonal: 90 degrees at distance
    // 10 shows 20, enough for a diagonal of 15.
    if ((c - eye1).Dot(d1) > 0 && (c - eye2).Dot(d2) > 0 &&
        2 * eye1.DistanceTo(c) * HalfFieldOfViewTangent(first_) > diagonal &&
        2 * eye2.DistanceTo(c) * HalfFieldOfViewTangent(second_) > diagonal) {
      // Uses the foot on the first view line instead of the middle itself, which keeps the x axis
      // along that line and so perpendicular to the normal.
      centre_ = ProjectOntoLine(c, eye1, d1);
    }
  }
  if (!x_axis_.Set(eye1 - centre_)) x_axis_ = d1;
  z_axis_ = normal;
  y_axis_ = z_axis_.Cross(x_axis_);
  helical_ = true;
}

void CCameraPathHelical::SetUpOppositeViews() {
  centre_ = OrbitCentre(first_.GetEye(), second_.GetEye(), first_, second_);
  x_axis_ = CUnitVector3d(centre_, first_.GetEye());
  y_axis_ = first_.GetUp().Cross(x_axis_);
  // Comes out as the part of the first up that is perpendicular to x, so the eye travels round
  // sideways.
  z_axis_ = x_axis_.Cross(y_axis_);
  helical_ = true;
}

CCameraPathHelical::Cylindrical CCameraPathHelical::ToCylindrical(const CPoint3d& eye,
                                                                  const CUnitVector3d& direction) const {
  const CVector3d v = eye - centre_;
  const double x = v.Dot(x_axis_);
  const double y = v.Dot(y_axis_);
  Cylindrical position;
  position.height = v.Dot(z_axis_);
  const double squared_radius = x * x + y * y;
  position.radius = squared_radius <= 1e-20 ? 0 : std::sqrt(squared_radius);
  if (position.radius < kTolerance) {
    // On the axis the position gives no angle, so the view does: the eye counts as standing just
    // behind the axis, looking across it.
    position.angle = z_axis_.AngleAround(x_axis_, -direction);
  } else {
    position.angle = std::atan2(y, x);
    if (direction.Dot(v) > 0) {
      // A negative radius with half a turn added is the same point: at x = 2 looking outwards it
      // is -2 at angle pi. Blending between an inward and an outward view thus crosses the axis
      // without a jump in angle.
      position.radius = -position.radius;
      position.angle += kPi;
    }
  }
  if (position.angle >= kTwoPi) position.angle -= kTwoPi;
  return position;
}

void CCameraPathHelical::UnwrapAngles() {
  // Takes the short way round by moving one angle a full turn. From 0.1 to 6.2 the end becomes
  // about -0.08, a small step back instead of almost a whole circle.
  if (std::abs(start_.angle - end_.angle) <= kPi) return;
  if (start_.angle < 0) {
    start_.angle += kTwoPi;
  } else if (end_.angle < 0) {
    end_.angle += kTwoPi;
  } else if (end_.angle >= start_.angle) {
    end_.angle -= kTwoPi;
  } else {
    start_.angle -= kTwoPi;
  }
}

void CCameraPathHelical::SetUpOrbitTurns() {
  const CUnitVector3d d1 = first_.GetDirection();
  const CUnitVector3d d2 = second_.GetDirection();
  orbit_angle_ = z_axis_.AngleAround(d1, d2);
  if (orbit_angle_ > kPi) orbit_angle_ -= kTwoPi;
  const bool sweeps_forward = end_.angle - start_.angle >= 0;
  // The view must turn the same way as the eye. If this changes where the turn ends, the
  // correction below makes up the difference.
  if ((orbit_angle_ >= 0) != sweeps_forward) orbit_angle_ = -orbit_angle_;
  // What the turn about the axis leaves of the way from d1 to d2.
  const CUnitVector3d rest(Turned(d2, z_axis_, -orbit_angle_));
  if (correction_axis_.Set(d1.Cross(rest))) {
    correction_angle_ = correction_axis_.AngleAround(d1, rest);
  } else {
    correction_axis_ = CUnitVector3d();
    correction_angle_ = 0;
  }
}

CPoint3d CCameraPathHelical::EyeAt(double t) const {
  if (!helical_) return CCameraPath::EyeAt(t);
  const double radius = Blend(start_.radius, end_.radius, t);
  const double angle = Blend(start_.angle, end_.angle, t);
  const double height = Blend(start_.height, end_.height, t);
  return centre_ + x_axis_ * (radius * std::cos(angle)) + y_axis_ * (radius * std::sin(angle)) + z_axis_ * height;
}

CUnitVector3d CCameraPathHelical::DirectionAt(double t) const {
  if (!orbit_) return TurnedDirection(t);
  const double turn = t * orbit_angle_;
  CVector3d direction = Turned(first_.GetDirection(), z_axis_, turn);
  if (correction_angle_ >= kTolerance) {
    // The correction axis is carried along with the orbit turn, so the result equals correcting
    // first and turning afterwards. At t = 1 that takes the first direction to `rest` and then
    // exactly to the second.
    direction = Turned(direction, Turned(correction_axis_, z_axis_, turn), t * correction_angle_);
  }
  return CUnitVector3d(direction);
}
