#include "quillo/geometry/segment_intersection.h"

#include <array>
#include <optional>

namespace quillo::geometry {
namespace {

/// Directions are parallel when the squared sine of their angle is below this.
constexpr double kParallelLimit = 1e-10;

/// A point of one segment, with its parameter and its SegmentContact bit.
struct Place {
  CPoint3d point;
  double t = 0;
  SegmentContact bit = kNoContact;
};

/// One place on each segment, in either order: the bits tell which is which.
using Contact = std::array<Place, 2>;

class Segment {
 public:
  Segment(const Place& start, const Place& end, SegmentContact inside_bit)
      : ends_{start, end}, span_(end.point - start.point), inside_bit_(inside_bit) {}

  const std::array<Place, 2>& Ends() const { return ends_; }
  const CPoint3d& Start() const { return ends_[0].point; }
  const CVector3d& Span() const { return span_; }
  bool IsDegenerate() const { return span_.SquaredLength() < SquaredTolerance; }

  /// What a degenerate segment counts as.
  Place Collapsed() const { return {Midpoint(Start(), ends_[1].point), 0, ends_[0].bit}; }

  const Place* EndNear(const CPoint3d& point) const {
    for (const Place& end : ends_) {
      if (end.point.IsNear(point)) return &end;
    }
    return nullptr;
  }

  /// The foot of `point`, if that is near it and on the segment.
  std::optional<Place> FootNear(const CPoint3d& point) const {
    const Place foot = InsideAt((point - Start()).Dot(span_) / span_.SquaredLength());
    if (foot.t >= 0 && foot.t <= 1 && foot.point.IsNear(point)) return foot;
    return std::nullopt;
  }

  /// The place at `t`, if that is on the segment or near one of its ends.
  std::optional<Place> PlaceAt(double t) const {
    const Place place = InsideAt(t);
    if (const Place* end = EndNear(place.point)) return Place{place.point, t, end->bit};
    if (t > 0 && t < 1) return place;
    return std::nullopt;
  }

 private:
  Place InsideAt(double t) const { return {Start().Offset(t, span_), t, inside_bit_}; }

  std::array<Place, 2> ends_;
  CVector3d span_;
  SegmentContact inside_bit_;
};

/// NaN when either vector is zero.
double SquaredSine(const CVector3d& a, const CVector3d& b) {
  return a.Cross(b).SquaredLength() / (a.SquaredLength() * b.SquaredLength());
}

std::optional<Contact> ContactIfNear(const Place& one, const Place& other) {
  if (one.point.IsNear(other.point)) return Contact{one, other};
  return std::nullopt;
}

std::optional<Contact> PlaceOnSegment(const Place& place, const Segment& segment) {
  if (const Place* end = segment.EndNear(place.point)) return Contact{place, *end};
  if (const auto foot = segment.FootNear(place.point)) return Contact{place, *foot};
  return std::nullopt;
}

/// The first end of `segment` that lies inside `host`, clear of its ends.
std::optional<Contact> EndInside(const Segment& segment, const Segment& host) {
  for (const Place& end : segment.Ends()) {
    if (host.EndNear(end.point)) continue;
    if (const auto foot = host.FootNear(end.point)) return Contact{end, *foot};
  }
  return std::nullopt;
}

std::optional<Contact> ParallelContact(const Segment& first, const Segment& second) {
  // Segments with the same start give NaN here, and so count as collinear.
  if (SquaredSine(first.Span(), second.Start() - first.Start()) > kParallelLimit) return std::nullopt;
  if (const auto contact = EndInside(second, first)) return contact;
  if (const auto contact = EndInside(first, second)) return contact;
  for (const Place& end : first.Ends()) {
    if (const Place* shared = second.EndNear(end.point)) return Contact{end, *shared};
  }
  return std::nullopt;
}

std::optional<Contact> CrossingContact(const Segment& first, const Segment& second) {
  const CVector3d normal = first.Span().Cross(second.Span());
  const CVector3d gap = second.Start() - first.Start();
  const auto on_first = first.PlaceAt(gap.Cross(second.Span()).Dot(normal) / normal.SquaredLength());
  if (!on_first) return std::nullopt;
  const auto on_second = second.PlaceAt(gap.Cross(first.Span()).Dot(normal) / normal.SquaredLength());
  if (!on_second) return std::nullopt;
  return ContactIfNear(*on_first, *on_second);
}

std::optional<Contact> FindContact(const Segment& first, const Segment& second) {
  if (first.IsDegenerate() && second.IsDegenerate()) return ContactIfNear(first.Collapsed(), second.Collapsed());
  if (first.IsDegenerate()) return PlaceOnSegment(first.Collapsed(), second);
  if (second.IsDegenerate()) return PlaceOnSegment(second.Collapsed(), first);
  if (SquaredSine(first.Span(), second.Span()) < kParallelLimit) return ParallelContact(first, second);
  return CrossingContact(first, second);
}

}  // namespace

int IntersectSegments(CPoint3d& point, const CPoint3d& a1, const CPoint3d& a2, const CPoint3d& b1, const CPoint3d& b2,
                      double* t1, double* t2) {
  const Segment first({a1, 0, kAtFirstStart}, {a2, 1, kAtFirstEnd}, kInsideFirst);
  const Segment second({b1, 0, kAtSecondStart}, {b2, 1, kAtSecondEnd}, kInsideSecond);
  const std::optional<Contact> contact = FindContact(first, second);
  if (!contact) {
    if (t1) *t1 = -1;
    if (t2) *t2 = -1;
    return kNoContact;
  }

  for (const Place& place : *contact) {
    if (double* t = place.bit <= kInsideFirst ? t1 : t2) *t = place.t;
  }
  const auto& [one, other] = *contact;
  point = Midpoint(one.point, other.point);
  return one.bit | other.bit;
}

}  // namespace quillo::geometry
