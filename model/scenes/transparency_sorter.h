#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"

/// A strategy of CTransparencySorter: it collects the transparent elements of one draw call and draws them from the
/// back to the front. Depths are measured from the eye, carried into the coordinates being drawn: the distance for a
/// perspective camera, the distance from the plane through the eye across the view for a parallel one.
class CTransSortImpl {
 public:
  explicit CTransSortImpl(ITavikView& view);
  CTransSortImpl(const CTransSortImpl&) = delete;
  CTransSortImpl& operator=(const CTransSortImpl&) = delete;
  virtual ~CTransSortImpl();
  /// Exactly one of the two is not null.
  virtual void AddFace(CFace* face, CDrawingElement* element) = 0;
  /// Draws every element held, through its own drawing.
  virtual void Sort(ITavikView& view) = 0;

  double DepthOf(const CPoint3d& point) const;
  const CPoint3d& GetEye() const { return eye_; }
  const CPlane3d& GetViewPlane() const { return view_plane_; }
  bool IsPerspective() const { return perspective_; }

 protected:
  CPoint3d eye_;
  CPlane3d view_plane_;
  CVector3d direction_{0, 0, -1};
  bool perspective_ = false;
};

/// Sorts by the depth of each element's box centre; images are drawn before everything else.
class CBboxCenterSort : public CTransSortImpl {
 public:
  CBboxCenterSort(ITavikView& view, int32_t capacity);
  void AddFace(CFace* face, CDrawingElement* element) override;
  void Sort(ITavikView& view) override;

 private:
  struct Record {
    CDrawingElement* element = nullptr;
    bool image = false;
    double depth = 0;
  };
  std::vector<Record> records_;
  size_t capacity_;
};

/// Orders by the elements' depth ranges on the screen, then repairs the order pairwise with plane, box and
/// projected-polygon tests, moving each element at most once.
class CSimpleNNSSort : public CTransSortImpl {
 public:
  /// An element's place on the screen: window x, y and depth.
  struct Item {
    CDrawingElement* element = nullptr;
    CBoundingBox3d screen_box;
    bool front = false;    ///< the element's front faces the eye
    bool clipped = false;  ///< the near plane cut it while its box was made
    bool moved = false;
  };

  CSimpleNNSSort(ITavikView& view, int32_t capacity);
  void AddFace(CFace* face, CDrawingElement* element) override;
  void Sort(ITavikView& view) override;

  const std::vector<Item>& GetItems() const { return items_; }
  /// 1 when the order of items k and j stands, -1 when item j lies behind item k, 0 when undecided.
  int ComparePair(size_t k, size_t j) const;

 private:
  /// A face with the transformation that carries it into the coordinates being drawn.
  struct PlacedFace {
    const CFace* face = nullptr;
    CTransformation transformation;
    CPlane3d plane;
    bool clipped = false;
    bool flag = false;  ///< the orientation of its polygon: set when the element faces away
  };

  bool IsFrontFacing(const CPlane3d& plane) const;
  void ComputeFaceScreenBox(const CFace& face, Item& item) const;
  void ComputeInstanceScreenBox(const CComponentInstance& instance, Item& item) const;
  void AddProjected(const CPoint3d& point, CBoundingBox3d& box) const;
  CPlane3d GetItemPlane(const Item& item) const;
  PlacedFace PlaceFace(const Item& item) const;
  int CompareFaces(size_t k, size_t j) const;
  /// A face and an image, or two images, by the planes of their faces.
  int CompareFaceAndImage(size_t k, size_t j) const;
  int ComparePlanar(const PlacedFace& a, const PlacedFace& b, bool b_moved) const;
  int CompareFaceAndInstance(size_t face_index, size_t instance_index, bool face_is_q) const;
  /// Whether a corner of the placed box (or, when the near plane cuts it, an end of what is left of its edges)
  /// shows on the screen inside the face.
  bool BoxLandsOnFace(const Item& face_item, bool clipped, const CTransformation& transformation,
                      const CBoundingBox3d& box) const;
  int CompareInstances(size_t k, size_t j) const;
  std::vector<CPoint2d> ProjectFace(const PlacedFace& face) const;
  bool ProjectedPolygonsOverlap(const PlacedFace& a, const PlacedFace& b) const;
  int EyeOutcode(const CTransformation& transformation, const CBoundingBox3d& box) const;

  ITavikView& view_;
  std::vector<Item> items_;
  size_t capacity_;
  CPlane3d near_plane_;
};

/// Draws the transparent faces, instances, groups and images of one component from the back to the front.
class CTransparencySorter {
 public:
  static constexpr int32_t kBoxCenterSort = 1;
  static constexpr int32_t kDepthSort = 2;

  CTransparencySorter() = default;
  CTransparencySorter(const CTransparencySorter&) = delete;
  CTransparencySorter& operator=(const CTransparencySorter&) = delete;
  virtual ~CTransparencySorter();

  /// Type 1 sorts by box centres, 2 by depth ranges, for up to `capacity` elements; any other type keeps none.
  void SetStrategy(int32_t type, int32_t capacity, ITavikView& view);
  /// Exactly one of the two is not null. Ignored without a strategy, or when it is full.
  void AddFace(CFace* face, CDrawingElement* element);
  /// Draws what was added, back to front.
  void Sort(ITavikView& view);
  CTransSortImpl* GetStrategy() const { return strategy_.get(); }

 private:
  std::unique_ptr<CTransSortImpl> strategy_;
};

namespace transparency_outcodes {

/// Codes a point against a box, two bits per axis (0 inside, 1 below, 2 above), x lowest; a point within the tolerance
/// of a face of the box counts as outside. A flat axis at the point takes the fallback's code.
int Outcode(const CPoint3d& point, const CBoundingBox3d& box, int fallback);
/// Exchanges below and above on every axis.
int Mirror(int code);
bool Match(int a, int b);

}  // namespace transparency_outcodes
