#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/base_types.h"
#include "model/entity/erasure_signal.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"

class CSectionPlaneStack;

/// The cut of one sliced entity, drawn through a view. It draws nothing in the pick pass.
class CElementSlice {
 public:
  explicit CElementSlice(CEntity* entity) : entity_(entity) {}
  CElementSlice(const CElementSlice&) = delete;
  CElementSlice& operator=(const CElementSlice&) = delete;
  virtual ~CElementSlice();
  virtual void Draw(ITavikView& view) const = 0;

  CEntity* GetEntity() const { return entity_; }
  /// Whether the sliced entity is a selected drawing element.
  bool IsSelected() const;
  /// Whether the sliced entity is a drawing element that the view displays; false once its id is not positive.
  bool IsDisplayed(ITavikView& view) const;

 protected:
  CEntity* entity_;
};

/// An edge that lies in the cutting plane, clipped by the section planes around it.
class CEdgeSlice : public CElementSlice {
 public:
  CEdgeSlice(CEdge* edge, const CPoint3d& start, const CPoint3d& end);
  void Draw(ITavikView& view) const override;
  const CPoint3d& GetStart() const { return start_; }
  const CPoint3d& GetEnd() const { return end_; }

 private:
  CPoint3d start_;
  CPoint3d end_;
};

/// A piece of the line where the plane cuts a face; `edge` is the face's edge that the piece runs along, or null.
struct CutSegment {
  CPoint3d start;
  CPoint3d end;
  CEdge* edge = nullptr;
};

/// The pieces of the cut through one face. A piece along an edge that the view displays is left to the edge.
class CFaceSlice : public CElementSlice {
 public:
  CFaceSlice(CFace* face, std::vector<CutSegment> segments);
  void Draw(ITavikView& view) const override;
  const std::vector<CutSegment>& GetSegments() const { return segments_; }

 private:
  std::vector<CutSegment> segments_;
};

class CDefinitionSlice;

/// The cut of an instance: its definition's cut, which the whole slice owns, under the instance's transformation.
class CInstanceSlice : public CElementSlice {
 public:
  CInstanceSlice(CComponentInstance* instance, CDefinitionSlice* definition);
  void Draw(ITavikView& view) const override;
  CDefinitionSlice* GetDefinitionSlice() const { return definition_; }

 private:
  CDefinitionSlice* definition_;
};

/// The cut of a component, the model's root or a definition, with its plane in the component's coordinates.
class CComponentSlice : public CElementSlice {
 public:
  explicit CComponentSlice(CComponent* component, const CPlane3d& plane = CPlane3d(0, 0, 1, 0));
  /// Its children, selected ones in the selection colour.
  void Draw(ITavikView& view) const override;

  const CPlane3d& GetPlane() const { return plane_; }
  void SetPlane(const CPlane3d& plane) { plane_ = plane; }
  CComponent* GetComponent() const;
  const std::vector<std::unique_ptr<CElementSlice>>& GetChildren() const { return children_; }
  void AddChild(std::unique_ptr<CElementSlice> child) { children_.push_back(std::move(child)); }
  /// The first child of the entity, or null.
  CElementSlice* FindChild(const CEntity* entity) const;
  bool IsEmpty() const { return children_.empty(); }

  /// The definition that receives this cut as geometry; set only while a group is made of the cut.
  CComponentDefinition* GetTargetDefinition() const { return target_; }
  void SetTargetDefinition(CComponentDefinition* definition) { target_ = definition; }
  /// Adds the cut to the target definition as edges, sharing vertices within the tolerance, and instances of the
  /// target definitions of the instances' slices.
  void BuildGeometry() const;
  /// Turns the target definition so that the cut lies in its x-y plane, facing up, with the insertion point at the
  /// origin.
  void AlignToPlane() const;

 private:
  std::vector<std::unique_ptr<CElementSlice>> children_;
  CComponentDefinition* target_ = nullptr;
  CPlane3d plane_;
};

/// The cut of a definition under one plane, shared by every instance of it that the same plane cuts.
class CDefinitionSlice : public CComponentSlice {
 public:
  CDefinitionSlice(CComponentDefinition* definition, const CPlane3d& plane);
  CComponentDefinition* GetDefinition() const;
};

/// The cut of a component by its active section plane, which the plane keeps once it has been drawn: a tree of
/// slices that mirrors the component tree. It owns all it holds, so a plane drops it by deleting it. It is stale once
/// an entity it names has been erased, and then draws nothing.
class CSectionPlaneSlice {
 public:
  /// An empty cut of the component, with the plane z = 0.
  explicit CSectionPlaneSlice(CComponent* root);
  CSectionPlaneSlice(const CSectionPlaneSlice&) = delete;
  CSectionPlaneSlice& operator=(const CSectionPlaneSlice&) = delete;
  virtual ~CSectionPlaneSlice();

  /// Cuts the component with the plane, once: a cut already made stays as it is.
  void Update(const CPlane3d& plane, ITavikView& view);
  void Draw(ITavikView& view) const;
  /// A new group of the cut as edges, with one definition for each sliced definition, added to the model's active
  /// entities with the material; null when there is nothing to turn into geometry.
  CComponentInstance* CreateGroup(CBrixelonModel& model, CMaterial* material, const quillo_ustring& group_name,
                                  const quillo_ustring& suffix);
  /// The slice of the definition under a plane equal to this one within the tolerance, either way round.
  CDefinitionSlice* FindDefinitionSlice(const CComponentDefinition* definition, const CPlane3d& plane) const;

  const CComponentSlice& GetRoot() const { return *root_; }
  const std::vector<std::unique_ptr<CDefinitionSlice>>& GetDefinitionSlices() const { return definitions_; }
  bool IsStale() const { return stale_; }

 private:
  void SliceComponent(CComponentSlice& slice, const CPlane3d& plane, ITavikView& view);
  void SliceInstance(CComponentSlice& slice, CComponentInstance& instance, const CPlane3d& plane, ITavikView& view);
  void SliceEdge(CComponentSlice& slice, CEdge& edge, const CPlane3d& plane);
  void SliceFace(CComponentSlice& slice, CFace& face, const CPlane3d& plane, ITavikView& view);
  void Watch(const CEntity* entity) { watcher_.Watch(entity); }

  std::unique_ptr<CComponentSlice> root_;
  std::vector<std::unique_ptr<CDefinitionSlice>> definitions_;
  std::unique_ptr<CSectionPlaneStack> stack_;
  bool stale_ = false;
  ErasureWatcher watcher_{[this](CEntity*) { stale_ = true; }};
};
