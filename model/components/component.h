#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "model/base_types.h"
#include "model/entity/db_listener.h"
#include "model/entity/drawing_element.h"
#include "model/entity/entity_container.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/ordered_set.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/ustring.h"

class CBxFont;
class CFontManager;
class IFaceAreaFilter;
struct MeshPolygon;
class CRelationshipMap;
class CSmoothNormals;
class CTransparencySorter;

/// The element set of a component.
using ElementSet = OrderedSet<CDrawingElement*>;

/// Names of the dictionaries that a component reads.
inline constexpr char16_t kRepositoryDictionary[] = u"Depotrix";
inline constexpr char16_t kRepositoryModelIdKey[] = u"ModelID";
inline constexpr char16_t kDynamicAttributesDictionary[] = u"dynamic_attributes";
inline constexpr char16_t kHasBehaviorsKey[] = u"_hasbehaviors";
inline constexpr char16_t kAppliedSchemaTypesDictionary[] = u"AppliedSchemaTypes";
inline constexpr char16_t kTempShadowInfoDictionary[] = u"TempShadowInfo";

/// Posted with the component whose active section plane changed.
inline constexpr char kSectionPlaneActivated[] = "Section Plane Activated";

/// Whether the type is kept in a component's set of instances and annotations: instances, groups, dimensions and texts.
bool IsInstanceOrAnnotationType(EntityType type);
/// Instances, groups and images: the members that place a definition.
bool IsInstanceLikeType(EntityType type);

/// An entity list that holds geometry: the model's root, every component definition and, through its definition, every
/// group. It owns its elements, which it keeps in the order of their addition, and is the parent of its relationship
/// map, definition list, material manager and layer manager.
///
/// The container operations Add() and Remove() never journal; AddElement(), AddElements(), RemoveElement(),
/// EraseElement() and EraseElements() journal into the open undo operation while recording is on.
class CComponent : public CDrawingElement, public IEntityContainer, public CDBListener {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// An empty component with a new relationship map, definition list, material manager and layer manager, which has
  /// a default layer that is current.
  CComponent();
  /// The undo snapshot: the drawing element and the active section plane, without elements or owned objects.
  CComponent(const CComponent& other);
  /// A component over the source's elements, relationship map, definition list, material and managers. With `take`
  /// the source is left without them and the elements are re-parented; without it the two share them, and the new
  /// component becomes the parent of the managers and the definition list.
  CComponent(CComponent& source, bool take);
  /// Frees the normals cache and the sets. Erases nothing.
  ~CComponent() override;

  /// Erases the members, then the definition list, the relationship map and the managers.
  void Erase() override;
  /// Erases what the component holds besides its members: the definition list, the relationship map and the managers.
  /// For a component that a failed load made, whose members that load frees one by one.
  virtual void EraseOwnParts();
  /// Moves every member, with what depends on it; nothing for the identity.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override;
  /// Also exchanges the active section planes.
  void Swap(CEntity& other) override;
  /// The owning model when set, else the parent's.
  CBrixelonModel* GetModel() const override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kComponent; }
  /// Runs on every member, then on every definition of the definition list.
  void InvalidateCaches(IDrawingHelper* helper) override;
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// Draws the members in the pass that the view's options ask for, then the section planes.
  void Draw(ITavikView& view) override;
  /// Picks the members, then the section planes; in a window pick 0 when something lies partly outside.
  int Pick(IPickHelper& pick) override;
  /// The nearest member that the ray meets, at least 0.001 along it unless it is open at its start; `path` gets the
  /// instances down to it.
  bool IntersectPickRay(const CLineRange3d& ray, double scale, CPoint3d& point, CInstancePath& path,
                        bool skip_hidden) override;
  /// Every member adds itself under the transformation.
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  /// Unites the component's own box, recomputed when stale, into the given one.
  void AddToBounds(CBoundingBox3d& box) const override;
  /// Recomputes when stale.
  CBoundingBox3d GetBounds() const override;

  /// Erases every member, journaling each removal, and clears the active section plane.
  virtual void EraseElements();
  /// Erases the members, the definitions, relationships, layers, materials and attributes, and leaves a new default
  /// layer.
  virtual void EraseAll();
  /// Inserts the definition of every instance, group and image; with `recursive` also the definitions those hold.
  virtual void CollectDefinitions(CEntitySet& definitions, bool recursive) const;
  /// Whether an instance of the definition may be placed in this component. A plain component takes any.
  virtual bool CanContainDefinition(const CComponentDefinition* definition) const;
  /// Marks the bounds and the two flags stale.
  virtual void InvalidateBounds();
  /// The element adds itself to the current box.
  virtual void ExtendBounds(const CDrawingElement& element);

  // Drawing. Each pushes the active section plane around its walk; see Draw().

  /// Whether the view's geometry filter lets the component be drawn: 0 culled, 1 drawn, -1 drawn wholly inside the
  /// filter, with culling suspended until the caller resumes it.
  int IsCulled(ITavikView& view) const;
  /// The opaque faces, here and inside the instances, groups and images.
  void DrawFacesRecursively(ITavikView& view);
  /// The edges, here and inside the instances and groups.
  void DrawEdgesRecursively(ITavikView& view);
  /// The edges, faint, as they show through faces.
  void DrawBackEdges(ITavikView& view);
  /// The edges in their item colours, for the view's edge item pass.
  void DrawEdgesItemBuffer(ITavikView& view);
  /// The edges for the styled strokes.
  void DrawEdgesNPR(ITavikView& view);
  /// The texts and dimensions, here and inside the instances and groups, over the drawing.
  void DrawAnnotations(ITavikView& view);
  /// The box, widened by that many pixels when `pixels` is positive; nothing in the pick pass.
  void DrawBoundingBox(ITavikView& view, double pixels, double line_width);
  /// The whole drawing of a scene: contents, photo on the faces, back edges, edges, styled strokes and annotations.
  void DrawScene(ITavikView& view);
  /// The ray from the line's point onwards.
  bool IntersectRay(const CLine3d& line, double scale, CPoint3d& point, CInstancePath& path, bool skip_hidden);
  /// The members counted for sorting by the last transparent pass.
  uint32_t GetDrawCounter() const { return draw_counter_; }

  // The container, over the element set. Null and entities that are no drawing elements are ignored or refused.

  int GetCount() const override { return elements_.GetCount(); }
  bool IsEmpty() const override { return elements_.IsEmpty(); }
  bool Contains(const CEntity* entity) const override;
  void Add(CEntity* entity) override;
  bool Remove(CEntity* entity) override;
  /// Empties both sets and the relationship map, definition list and material manager. The members keep their parent.
  void RemoveAll() override;
  CDrawingElement* GetAt(int index) const override;
  std::unique_ptr<IEntityIterator> NewIterator() const override;

  // Elements, journaled while recording is on and an operation is open

  CDrawingElement* AddElement(CDrawingElement* element);
  /// Adds each element once, a face together with its edges; relationships go to the relationship map.
  void AddElements(const std::vector<CEntity*>& elements);
  bool RemoveElement(CDrawingElement* element);
  /// Drops the element's relationships, removes it and erases it, member or not. Tells whether it was removed.
  bool EraseElement(CDrawingElement* element);
  void EraseRelationship(CRelationship* relationship);
  /// Empties both sets and marks the bounds stale. Unless `keep_owned`, lets go of the relationship map, definition
  /// list and managers, which the model borrowed, without erasing them.
  void RemoveAll(bool keep_owned);

  // Walking the members

  const ElementSet& GetElementSet() const { return elements_; }
  const ElementSet& GetInstanceSet() const { return instances_and_annotations_; }
  std::unique_ptr<IEntityIterator> NewElementIterator() const { return elements_.NewIterator(); }
  /// Appends every member in order.
  void GetElements(std::vector<CDrawingElement*>& elements) const;
  /// Whether it holds nothing but section planes, or nothing at all.
  bool IsOnlySectionPlanes() const;

  /// These take an element only when its type belongs in the set of instances and annotations.
  void AddToInstanceSet(CDrawingElement* element);
  void RemoveFromInstanceSet(CDrawingElement* element);
  void ClearInstanceSet() { instances_and_annotations_.Clear(); }

  // Owned objects

  CRelationshipMap* GetRelationshipMap() const { return relationships_; }
  CDefinitionList* GetDefinitionList() const { return definitions_; }
  CMaterialManager* GetMaterialManager() const { return material_manager_; }
  CLayerManager* GetLayerManager() const { return layer_manager_; }
  /// The root component of a model knows it; all others ask their parent.
  void SetModel(CBrixelonModel* model) { owning_model_ = model; }
  /// Created empty on first request.
  CSmoothNormals& GetEdgeUseNormals();
  CSmoothNormals* FindEdgeUseNormals() const { return normals_.get(); }

  // Bounds and the derived flags

  void GetBoundsCenter(CPoint3d& center) const;
  void GetAxesBounds(CBoundingBox3d& box) const;
  void InvalidateBoundsIfOutside(const CPoint3d& point);
  bool AreBoundsValid() const { return bounds_valid_; }
  /// Some member is a guide line or a text, or places a definition that holds one.
  bool HasConstructionLinesOrText() const;
  /// Some member is a section plane, or places a definition that holds one.
  bool HasSectionPlanes() const;
  /// The member section planes: in slot order after a recomputation of the bounds, else in order of addition.
  const std::vector<CSectionPlane*>& GetSectionPlanes() const { return section_planes_; }
  /// Bounds of what the options show, under the transformation.
  void ComputeVisibleBounds(CBoundingBox3d& box, const CTransformation& transformation,
                            const CRenderingOptions* options) const;

  // Section planes

  /// Records the change and posts kSectionPlaneActivated, unless the plane is active already.
  void SetActiveSectionPlane(CSectionPlane* plane);
  /// Null when none is active, when the options do not display section cuts, or when the plane is not a member.
  CSectionPlane* GetActiveSectionPlane(const CRenderingOptions* options = nullptr) const;
  /// The active plane as it is stored, whether or not it is a member.
  CSectionPlane* GetStoredActiveSectionPlane() const;
  bool HasActiveSectionPlaneInside() const;

  // Transformations

  const CTransformation& GetEditTransform() const { return edit_transform_; }
  /// A definition's kept perimeters follow these.
  void SetEditTransform(const CTransformation& transformation);
  void ResetEditTransform();
  /// Carried by old files; ApplyOwnTransform() applies it.
  const CTransformation& GetPendingTransform() const { return pending_transform_; }
  void SetPendingTransform(const CTransformation& transformation) { pending_transform_ = transformation; }
  /// Applies a pending transformation once, then does the same for every definition; a definition so moved has its
  /// insertion point put back at the origin, and every other keeps its own.
  void ApplyOwnTransform();
  /// Every edge that meets an end of a member edge lets go of its curve.
  void ReleaseEdgeCurves();
  /// On the root: releases the edge curves of the root and of every definition, then forgets the curves waiting for
  /// repair. A failed load does this before the model is emptied.
  void ReleaseAllCurves();
  /// Read and written only by the entity-set transformer.
  CTransformation& GetTransformerState() { return transformer_state_; }

  /// A closed shell: no instances, groups or images, every edge between exactly two faces, at least 6 edges and more
  /// than 3 faces.
  bool IsManifoldSolid() const;
  /// Erases each member edge between two faces that lie in one plane within the tolerance and share their materials,
  /// texture mappings and a visible layer, merging the two. With `recurse` the same is done in the definitions of the
  /// definition list when `through_definition_list`, else in the definitions placed here at any depth.
  void MergeCoplanarFaces(bool through_definition_list, bool recurse);
  /// Splits into planar triangles, with soft and smooth diagonals, every member face of more than three edge uses
  /// that is not planar, here and in every definition of the definition list, reporting each to the validity report.
  /// True when any such face was found.
  bool SplitNonPlanarFaces();
  /// Neither face is textured, or both are, and their mappings agree at the first face's outer vertices on both sides.
  static bool TextureMappingsMatch(const CFace& a, const CFace& b);
  /// Clears the visit mark of every member face.
  void ClearFaceMarks();
  /// Turns the member faces to run consistently with their neighbours; each face that starts a walk keeps its
  /// facing. With `nested` the same follows, unnested, for the definitions: those of the definition list when
  /// `whole_list`, else those nested in this component at any depth.
  void OrientFaces(bool whole_list, bool nested);
  /// Clears every member face's smoothing mark and the normal index of each of its edge uses; true when a member edge
  /// is smooth.
  bool ResetSmoothingMarks();
  /// The radius of the circular arc of the member edge nearest the end of the list that has one; 0 for none.
  double GetLastArcRadius() const;
  /// Builds edges and faces from a mesh in an empty component, reusing an edge between two vertices; with
  /// `merge_vertices` points within the tolerance share a vertex. A polygon whose points span no plane leaves only its
  /// edges. False, changing nothing, when the component is not empty or an index lies outside the points.
  bool AddMeshFaces(const CPoint3d* points, int32_t point_count, const MeshPolygon* polygons, int32_t polygon_count,
                    bool merge_vertices);
  /// The area of the member faces that the filter accepts (all without one), under the transformation, and of those
  /// of the definitions placed here by instances and groups, under their placements.
  double ComputeFaceArea(IFaceAreaFilter* filter, const CTransformation* transformation) const;
  /// Removes and erases each relationship with an end that is missing or lies elsewhere, here and in every definition
  /// of the definition list; true when there was none.
  bool PurgeDanglingRelationships();

  // Materials and layers

  /// Counts one use for the component's material, each member's materials and every definition's.
  void AddMaterialUses();
  /// Appends the materials in use here and in the definitions, each once but for the component's own.
  void CollectUsedMaterials(std::vector<CMaterial*>& materials) const;
  bool ReplaceMaterial(CMaterial* old_material, CMaterial* new_material);
  bool ReplaceLayer(CLayer* old_layer, CLayer* new_layer);
  /// A material that the map lacks becomes null.
  bool RemapMaterials(const std::map<CMaterial*, CMaterial*>& map);
  /// Members on the default layer are left alone.
  bool RemapLayers(const std::map<CLayer*, CLayer*>& map);
  /// Texts with a font of their own, and dimensions with a font of their own or of their style, take the mapped font;
  /// a font that the map lacks stays. Each change is recorded.
  bool RemapFonts(const std::map<CBxFont*, CBxFont*>& map);
  /// Brings in what the source, usually another model's root, holds for its elements: the layers it uses and its
  /// materials, matched or copied into this component's managers, and its definitions (see
  /// CDefinitionList::MergeDefinitions()). A layer counts as used when an element is on it or is painted with its
  /// colour; such elements move onto this side's layer and its colour, or onto the default layer and its colour. The
  /// source's elements and definitions are remapped to them; the source keeps its first layer only, and its material
  /// manager and definition list end empty. Each other layer of the source leaves its manager and is erased with its
  /// colour, unless `keep_layer` takes it over (gives true), as for one that elements outside the source still use.
  void MergeModelContents(CComponent& source, const std::function<bool(CLayer&)>& keep_layer = {});

  // Dictionaries

  /// Empty when there is none.
  quillo_ustring GetRepositoryModelId() const;
  void SetRepositoryModelId(const quillo_ustring& id);
  void ClearRepositoryModelId();
  bool HasBehaviors() const;
  bool HasAppliedSchemaTypes() const;
  /// Keeps the last of the "Depotrix" and of the "TempShadowInfo" dictionaries.
  void RemoveDuplicateDictionaries();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

  /// For a derived class, which grows the axes bounds as elements come.
  CBoundingBox3d& GetCachedAxesBounds() const { return axes_bounds_; }
  /// A definition also keeps the bounds of its elements in its own axes.
  virtual void AddToAxesBounds(const CDrawingElement& /*element*/) const {}
  void RecomputeBoundsIfStale() const {
    if (!bounds_valid_) RecomputeBounds();
  }

 private:
  class TransformedBounds;

  void InsertLoadedElement(CDrawingElement* element);
  void LoadElements(CArchive& archive);
  void LoadCurrentForm(CArchive& archive, int32_t schema);
  void LoadOldForm(CArchive& archive, int32_t schema);
  void AfterLoad();
  void RecomputeBounds() const;
  /// Brings the stale bounds of the definitions placed at any depth up to date, deepest first.
  void RecomputePlacedBounds() const;
  void CheckMembers(ValidityCheck& check);
  void ReparentOwned();
  /// Sets the active plane, unrecorded, and watches it.
  void PutActiveSectionPlane(CDrawingElement* plane);
  void AddEdgesOfFace(CDrawingElement& face, CEntitySet& handled);
  void NoteSectionPlaneAdded(CDrawingElement& element);
  void NoteSectionPlaneRemoved(CDrawingElement& element);

  // Drawing
  void DrawOpaquePass(ITavikView& view);
  void DrawTransparentPass(ITavikView& view);
  void DrawFaces(ITavikView& view, bool transparent, CTransparencySorter* sorter);
  void DrawOtherElements(ITavikView& view);
  void DrawEdges(ITavikView& view);
  void DrawSectionPlanes(ITavikView& view);
  /// The edges as they show through faces, faint and dotted, when the options ask for them.
  void DrawBackEdgePass(ITavikView& view);
  /// The model's photo, where the visible faces are, when the options ask for it.
  void DrawPhotoOnFaces(ITavikView& view);

  // The managers
  void CreateManagers();
  void ReparentManagers();
  void ForgetManagers();
  void EraseManagers();
  void EmptyMaterialManager();
  /// Erases every layer and material, and leaves a new default layer that is current.
  void ResetManagers();

  // The normals cache, which the component that adopts another's shares
  std::shared_ptr<CSmoothNormals> ShareEdgeUseNormals();
  void EmptyEdgeUseNormals();

  ElementSet elements_;
  ElementSet instances_and_annotations_;
  CTransformation pending_transform_;
  CRelationshipMap* relationships_ = nullptr;
  CDefinitionList* definitions_ = nullptr;
  mutable CBoundingBox3d bounds_;
  mutable bool bounds_valid_ = false;
  mutable bool has_construction_lines_or_text_ = false;
  mutable bool has_section_planes_ = false;
  /// Set while the bounds are recomputed, so that a component placed within itself ends the walk.
  mutable bool recomputing_bounds_ = false;
  CMaterialManager* material_manager_ = nullptr;
  CLayerManager* layer_manager_ = nullptr;
  CTransformation edit_transform_;
  bool unread_flag_ = false;
  mutable CBoundingBox3d axes_bounds_;
  CTransformation transformer_state_;
  CDrawingElement* active_section_plane_ = nullptr;
  /// Clears the active plane however it is erased. Undo snapshots keep the plain pointer and watch nothing.
  std::unique_ptr<ErasureWatcher> active_plane_watch_;
  mutable std::vector<CSectionPlane*> section_planes_;
  CBrixelonModel* owning_model_ = nullptr;
  uint32_t draw_counter_ = 0;
  /// Shared with the component that adopted this one's contents.
  std::shared_ptr<CSmoothNormals> normals_;
};

/// Walks the element set of a component, which may be null, closing up its null slots at each step. It holds no use
/// of the set, so it also serves the C interface as a forward iterator.
class CComponentEntityIterator : public IEntityIterator {
 public:
  explicit CComponentEntityIterator(const CComponent* component);
  static std::unique_ptr<CComponentEntityIterator> Create(const CComponent* component) {
    return std::make_unique<CComponentEntityIterator>(component);
  }

  void Reset() override;
  bool Next(CEntity*& entity) override;

  CComponentEntityIterator& operator++() {
    ++position_;
    return *this;
  }
  CComponentEntityIterator operator++(int) {
    CComponentEntityIterator before = *this;
    ++position_;
    return before;
  }
  CComponentEntityIterator operator+(size_t steps) const {
    CComponentEntityIterator moved = *this;
    moved.position_ += steps;
    return moved;
  }
  /// Null past the end.
  CDrawingElement* operator*() const;
  bool operator==(const CComponentEntityIterator& other) const {
    return component_ == other.component_ && position_ == other.position_;
  }
  bool operator!=(const CComponentEntityIterator& other) const { return !(*this == other); }
  bool operator<(const CComponentEntityIterator& other) const { return position_ < other.position_; }

  size_t GetPosition() const { return position_; }

 private:
  void Compact() const;

  const CComponent* component_;
  size_t position_ = 0;
};
