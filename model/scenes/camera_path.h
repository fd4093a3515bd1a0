#pragma once

#include <memory>

#include "model/base_types.h"
#include "model/scenes/camera.h"
#include "model/scenes/cubic_bezier3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"

/// The way a camera moves from one camera to another: a camera for every fraction t from 0 to 1, the first camera at
/// 0 and the second at 1. This plain path moves the eye in a straight line and turns the view direction and the up
/// direction each about a fixed axis. Positions closer than kTolerance count as one.
class CCameraPath {
 public:
  static constexpr double kTolerance = 0.001;

  CCameraPath(const CCamera& first, const CCamera& second);
  virtual ~CCameraPath() = default;

  /// The path that suits the two cameras: one that swings the eye around what the cameras look at, unless the eyes
  /// coincide, the directions agree, or the cameras look along the line between them in a way that a straight path
  /// serves better.
  static std::unique_ptr<CCameraPath> Create(const CCamera& first, const CCamera& second);

  /// Sets the eye, direction and up at t, with clipping, field of view, parallel height, 2-D view and aspect ratio
  /// blended between the two cameras and the projection of the second. Other values of `out` stay.
  virtual void Evaluate(double t, CCamera& out) const;
  virtual CPoint3d EyeAt(double t) const;
  virtual CUnitVector3d DirectionAt(double t) const;
  virtual CUnitVector3d UpAt(double t) const;

  const CCamera& GetFirstCamera() const { return first_; }
  const CCamera& GetSecondCamera() const { return second_; }
  /// The turn of the view direction: whether there is one, its axis and its angle in radians.
  bool TurnsDirection() const { return turn_direction_; }
  const CUnitVector3d& GetDirectionAxis() const { return direction_axis_; }
  double GetDirectionAngle() const { return direction_angle_; }
  bool TurnsUp() const { return turn_up_; }
  const CUnitVector3d& GetUpAxis() const { return up_axis_; }
  double GetUpAngle() const { return up_angle_; }

 protected:
  /// The first camera's view direction turned by the share t of the direction turn.
  CUnitVector3d TurnedDirection(double t) const;
  /// Turns the view direction the other way, as an eye that runs round backwards needs.
  void NegateDirectionTurn();

  CCamera first_;
  CCamera second_;

 private:
  bool turn_direction_ = false;
  CUnitVector3d direction_axis_;
  double direction_angle_ = 0;
  bool turn_up_ = false;
  CUnitVector3d up_axis_;
  double up_angle_ = 0;
};

/// A path whose eye follows a cubic Bézier curve that leaves along the first view direction and arrives along the
/// second; the camera looks along the curve. Nothing chooses it by itself.
class CCameraPathCubic : public CCameraPath {
 public:
  CCameraPathCubic(const CCamera& first, const CCamera& second);

  CPoint3d EyeAt(double t) const override { return curve_.PointAt(t); }
  CUnitVector3d DirectionAt(double t) const override;

  const CubicBezier3d& GetCurve() const { return curve_; }
  /// Set when the second eye lies behind the first camera, so that the curve is run against the view direction.
  bool IsReversed() const { return reversed_; }

 private:
  CubicBezier3d curve_;
  bool reversed_ = false;
};

/// A path whose eye moves in cylindrical coordinates about an axis, so that the camera swings around what it looks
/// at. The axis passes through a centre chosen from where the two view lines meet, or from the middle of the model
/// when both cameras see all of it. When the up directions turn over, the path orbits: the view direction turns with
/// the eye about the axis, and a correction turn brings it onto the second direction.
class CCameraPathHelical : public CCameraPath {
 public:
  /// A position about the axis: radius, angle in radians and height.
  struct Cylindrical {
    double radius = 0;
    double angle = 0;
    double height = 0;
  };

  CCameraPathHelical(const CCamera& first, const CCamera& second);

  CPoint3d EyeAt(double t) const override;
  CUnitVector3d DirectionAt(double t) const override;

  /// Whether the eye moves about the axis; without it, it moves in a straight line.
  bool IsHelical() const { return helical_; }
  bool IsOrbit() const { return orbit_; }
  const CPoint3d& GetCentre() const { return centre_; }
  const CUnitVector3d& GetXAxis() const { return x_axis_; }
  const CUnitVector3d& GetYAxis() const { return y_axis_; }
  const CUnitVector3d& GetZAxis() const { return z_axis_; }
  const Cylindrical& GetStart() const { return start_; }
  const Cylindrical& GetEnd() const { return end_; }
  double GetOrbitAngle() const { return orbit_angle_; }
  double GetCorrectionAngle() const { return correction_angle_; }

 private:
  /// The eye about the axis, with the radius negative for a camera that looks away from the axis.
  Cylindrical ToCylindrical(const CPoint3d& eye, const CUnitVector3d& direction) const;
  void SetUpSkewViewLines(const CUnitVector3d& normal);
  void SetUpOrbit(const CPoint3d& near_first, const CPoint3d& near_second);
  void SetUpSpiral(const CPoint3d& near_first, const CUnitVector3d& normal);
  void SetUpOppositeViews();
  /// Takes the shorter way round between the two angles.
  void UnwrapAngles();
  void SetUpOrbitTurns();

  bool helical_ = false;
  bool orbit_ = false;
  CPoint3d centre_;
  CUnitVector3d x_axis_;
  CUnitVector3d y_axis_;
  CUnitVector3d z_axis_;
  Cylindrical start_;
  Cylindrical end_;
  double orbit_angle_ = 0;
  double correction_angle_ = 0;
  CUnitVector3d correction_axis_;
};
