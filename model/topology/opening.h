#pragma once

#include <memory>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/transformation.h"

class CPerimeterFinder;

namespace quillo::geometry {
class CPolygon2d;
}  // namespace quillo::geometry

/// A hole that a glued component cuts into its face, computed whenever it is asked for and never stored. The gluing
/// relationship drives the instance from the face.
class COpening {
 public:
  COpening() = default;
  explicit COpening(CRelationship* relationship) : relationship_(relationship) {}
  COpening(const COpening&) = default;
  COpening& operator=(const COpening&) = default;
  virtual ~COpening() = default;

  /// Whether every loop of this relationship's openings lies strictly inside the polygon, which is in the 2-D frame of
  /// the face's plane. True when there are none.
  virtual bool IsInsidePolygon(const geometry::CPolygon2d& polygon) const;

  /// Sets the relationship when it glues a displayed instance whose definition cuts openings into a face.
  static bool AttachIfCutting(CRelationship* relationship, ITavikView* view, COpening& opening);

  CRelationship* GetRelationship() const { return relationship_; }
  /// Null without a relationship, or for an entity of another class.
  CFace* GetFace() const;
  CComponentInstance* GetInstance() const;
  CComponentDefinition* GetDefinition() const;
  CPerimeterFinder* GetPerimeterFinder() const;
  /// The instance's transformation; the identity without an instance.
  void GetTransformation(CTransformation& transformation) const;

 private:
  CRelationship* relationship_ = nullptr;
};

/// One loop of an opening: the outer loop of a face of the cutting definition that lies in its glue plane, and the
/// transformation that carries it into the face's coordinates.
class COpeningLoop : public COpening {
 public:
  COpeningLoop() = default;
  COpeningLoop(CRelationship* relationship, const CTransformation& transformation, bool same_orientation, CLoop* loop)
      : COpening(relationship), transformation_(transformation), same_orientation_(same_orientation), loop_(loop) {}

  /// Whether the loop, projected onto the face's plane, lies strictly inside the polygon.
  bool IsInsidePolygon(const geometry::CPolygon2d& polygon) const override;

  const CTransformation& GetTransformation() const { return transformation_; }
  bool IsSameOrientation() const { return same_orientation_; }
  CLoop* GetLoop() const { return loop_; }

  /// The loop's corners in ring order, carried into the face, as three doubles each; with normals each is followed by
  /// the face's unit normal. Gives the number of points written, which is the loop's edge-use count.
  int GetPoints(std::vector<double>& values, bool with_normals) const;
  /// Minus the size of the loop's area in the face, after the given transformation when one is given: never positive.
  double GetArea(const CTransformation* transformation = nullptr) const;

 private:
  CTransformation transformation_;
  bool same_orientation_ = false;
  CLoop* loop_ = nullptr;
};

/// Whether a loop carried by the transformation runs the same way as the face: the two normals agree, unless the
/// transformation mirrors.
bool IsSameOrientation(const CVector3d& a, const CVector3d& b, const CTransformation& transformation);

/// The opening loops of a face or of one gluing relationship.
class CEnumOpeningLoop {
 public:
  virtual ~CEnumOpeningLoop() = default;
  virtual void Reset() = 0;
  /// The element stays valid while the enumerator lives.
  virtual bool Next(COpeningLoop*& loop) = 0;
  virtual int GetCount() const = 0;
  virtual int GetTotalEdgeUseCount() const = 0;
  /// The index must lie below the count.
  virtual COpeningLoop* GetAt(int index) = 0;
};

class CEnumOpeningLoopFace : public CEnumOpeningLoop {
 public:
  /// Every opening of the face, as the view shows them; the view may be null.
  CEnumOpeningLoopFace(CFace* face, ITavikView* view);
  /// The openings of one relationship; none when it is not driven by a face.
  CEnumOpeningLoopFace(CRelationship* relationship, ITavikView* view);

  static std::unique_ptr<CEnumOpeningLoop> Create(CFace* face, ITavikView* view);
  static std::unique_ptr<CEnumOpeningLoop> CreateForRelationship(CRelationship* relationship, ITavikView* view);

  void Reset() override { index_ = 0; }
  bool Next(COpeningLoop*& loop) override;
  int GetCount() const override { return static_cast<int>(loops_.size()); }
  int GetTotalEdgeUseCount() const override;
  COpeningLoop* GetAt(int index) override { return &loops_[static_cast<size_t>(index)]; }

  CFace* GetFace() const { return face_; }

 private:
  /// Adds the loops that the instance cuts, and those of the cutting instances nested in its glue plane, each under
  /// the transformations of the instances on the way.
  void CollectFromInstance(ITavikView* view, CRelationship* relationship, CComponentInstance* instance,
                           const CTransformation& transformation, const CVector3d& face_normal);

  CFace* face_ = nullptr;
  std::vector<COpeningLoop> loops_;
  int index_ = 0;
};
