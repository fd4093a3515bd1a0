#pragma once

#include <memory>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/transformation.h"

class CComponentDefinition;
class CComponentInstance;
class CFace;
class CLoop;
class CPerimeterFinder;
class CRelationship;
class ITavikView;
namespace quillo::geometry {
class CPolygon2d;
}

/// A hole that a glued component cuts into its face without changing the face's topology. Openings are computed
/// whenever they are asked for and never stored: the relationship that glues the instance is all there is of them.
class COpening {
 public:
  COpening() = default;
  explicit COpening(CRelationship* relationship) : relationship_(relationship) {}
  virtual ~COpening() = default;

  /// Whether every opening loop of the relationship lies strictly inside the polygon, which is in the 2-D frame of
  /// the face's plane; true when there are none.
  virtual bool IsInsidePolygon(const geometry::CPolygon2d& polygon) const;

  /// Gives the opening the relationship when it glues a displayed instance, whose definition cuts openings, to a
  /// face; otherwise false, with the opening unchanged.
  static bool AttachIfCutting(CRelationship* relationship, ITavikView* view, COpening& opening);

  CRelationship* GetRelationship() const { return relationship_; }
  /// The relationship's driving entity as a face, or null.
  CFace* GetFace() const;
  /// The relationship's driven entity as an instance, or null.
  CComponentInstance* GetInstance() const;
  CComponentDefinition* GetDefinition() const;
  CPerimeterFinder* GetPerimeterFinder() const;
  /// The instance's transformation, or the identity without an instance.
  void GetTransformation(CTransformation& transformation) const;

 protected:
  CRelationship* relationship_ = nullptr;
};

/// One outline of an opening: the outer loop of a face of a cutting definition's perimeter, carried into the glued
/// face's coordinates. Copies are plain values.
class COpeningLoop : public COpening {
 public:
  COpeningLoop() = default;
  COpeningLoop(CRelationship* relationship, const CTransformation& transformation, bool same_orientation, CLoop* loop)
      : COpening(relationship), transformation_(transformation), same_orientation_(same_orientation), loop_(loop) {}
  ~COpeningLoop() override = default;

  /// Whether the polygon, in the 2-D frame of the face's plane, strictly contains the loop projected onto that plane.
  bool IsInsidePolygon(const geometry::CPolygon2d& polygon) const override;

  /// From the cutting definition's coordinates into the face's.
  const CTransformation& GetLoopTransformation() const { return transformation_; }
  /// Whether the carried loop runs the same way as the face does.
  bool IsSameOrientation() const { return same_orientation_; }
  CLoop* GetLoop() const { return loop_; }

  /// The carried start positions of the loop's uses in ring order, three numbers each, each followed by the face's
  /// unit normal when `with_normals` is set.
  void GetPoints(std::vector<double>& values, bool with_normals) const;
  /// The carried start positions in ring order.
  std::vector<CPoint3d> GetPositions() const;
  /// Minus the area that the loop encloses, under the opening's transformation and then the given one: never
  /// positive.
  double GetArea(const CTransformation* transformation) const;

 private:
  CTransformation transformation_;
  bool same_orientation_ = false;
  CLoop* loop_ = nullptr;
};

/// Whether two normals agree, (a · b > 0), the answer inverted when the transformation mirrors.
bool IsSameOrientation(const CVector3d& a, const CVector3d& b, const CTransformation& transformation);

/// Walks opening loops. The loops handed out stay valid while the enumerator lives.
class CEnumOpeningLoop {
 public:
  virtual ~CEnumOpeningLoop() = default;
  virtual void Reset() = 0;
  /// False, with null, at the end.
  virtual bool Next(COpeningLoop*& loop) = 0;
  virtual int GetCount() const = 0;
  /// The uses of all the loops together.
  virtual int GetTotalEdgeUseCount() const = 0;
  /// No range check: the index must be below the count.
  virtual COpeningLoop* GetAt(int index) = 0;
};

/// The opening loops of a face, or of one gluing relationship, in the order they were collected.
class CEnumOpeningLoopFace : public CEnumOpeningLoop {
 public:
  /// Every opening of the face; the view, when given, decides what is displayed.
  CEnumOpeningLoopFace(CFace* face, ITavikView* view);
  /// The openings of the one relationship, whose driving entity must be a face for any to be found.
  CEnumOpeningLoopFace(CRelationship* relationship, ITavikView* view);

  static std::unique_ptr<CEnumOpeningLoopFace> Create(CFace* face, ITavikView* view);
  static std::unique_ptr<CEnumOpeningLoopFace> CreateForRelationship(CRelationship* relationship, ITavikView* view);

  void Reset() override { index_ = 0; }
  bool Next(COpeningLoop*& loop) override;
  int GetCount() const override { return static_cast<int>(loops_.size()); }
  int GetTotalEdgeUseCount() const override;
  COpeningLoop* GetAt(int index) override { return &loops_[static_cast<size_t>(index)]; }

  CFace* GetFace() const { return face_; }

 private:
  /// Appends the loops that the instance cuts, and those of the cutting instances in its glue plane, under T and then
  /// the instance's own transformation. A definition met again on the way down adds nothing.
  void CollectFromInstance(ITavikView* view, CRelationship* relationship, CComponentInstance* instance,
                           const CTransformation& transformation, const CVector3d& face_normal,
                           std::vector<const CComponentDefinition*>& enclosing);
  void CollectFromRelationship(ITavikView* view, CRelationship* relationship, const CVector3d& face_normal);

  CFace* face_ = nullptr;
  std::vector<COpeningLoop> loops_;
  size_t index_ = 0;
};
