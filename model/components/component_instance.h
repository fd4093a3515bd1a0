#pragma once

#include <memory>
#include <optional>

#include "model/base_types.h"
#include "model/entity/drawing_element.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/ustring.h"

/// Places a component definition into a component with a transformation from the definition's coordinates into the
/// parent's. Its material and layer pass to the definition's elements that have none. It is in the instance list of
/// exactly the definition it names; see CComponentDefinition.
///
/// An instance is glued to the driving entity of the first relationship that it is driven by, in the relationship map
/// of an enclosing component.
class CCopier;

class CComponentInstance : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// No definition, the identity, no material, an empty name and a new GUID.
  CComponentInstance();
  /// The undo snapshot, which is in no instance list.
  CComponentInstance(const CComponentInstance& other);
  ~CComponentInstance() override;

  /// Leaves the definition's list and gives up the use of the material.
  void Erase() override;
  /// Applies the transformation after the instance's own.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override;
  /// Exchanges definition, transformation, name and GUID, but touches no instance list.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kComponentInstance; }
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// Every element of the definition adds itself under the transformation and the instance's own.
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  /// The definition's box under the instance's transformation.
  void AddToBounds(CBoundingBox3d& box) const override;
  CBoundingBox3d GetBounds() const override;
  bool PassesGeomFilter(IGeomFilter& filter) const override;
  /// The definition's contents in the instance's frame, with its material and layer, its selection box and, for the
  /// component being edited, its axes; a box alone when the view draws small instances as boxes.
  void Draw(ITavikView& view) override;
  /// Picks inside the definition when the helper asks for that, else by the corners of the definition's box.
  int Pick(IPickHelper& pick) override;
  /// Carries the ray into the definition; `path` gets the instance, then the path inside it.
  bool IntersectPickRay(const CLineRange3d& ray, double scale, CPoint3d& point, CInstancePath& path,
                        bool skip_hidden) override;
  /// Invalidates the elements that the instance is glued to.
  void InvalidateDependents() override;
  /// Explode(view, result, false, true).
  void Explode(ITavikView* view, CEntitySet* result) override;
  bool CanExplode() const override { return true; }
  /// Turns the instance into plain geometry of its parent, merged with what is there: copies of the definition's
  /// elements, or with `move` the elements themselves, under the instance's transformation, with its material on
  /// what has none and, with `apply_layer`, its layer on what lies on the default layer. A definition that cuts
  /// openings cuts them into the face the instance is glued to. The new geometry goes into the result when it is
  /// given; the instance stays, for the caller to erase.
  void Explode(ITavikView* view, CEntitySet* result, bool move, bool apply_layer);
  /// True when the definition has this instance alone.
  virtual bool IsOnlyInstance() const;
  /// Runs after every change of the transformation.
  virtual void OnTransformationChanged();

  // The definition

  CComponentDefinition* GetDefinition() const { return definition_; }
  /// Records the change. The instance lists are the definition's business.
  void SetDefinition(CComponentDefinition* definition);

  // The transformation. Every change records, stores, then runs OnTransformationChanged() and InvalidateDependents().

  const CTransformation& GetTransformation() const { return transformation_; }
  void SetTransformation(const CTransformation& transformation);
  /// Squares the axes, keeping the origin, the direction of x, the scales and any mirroring.
  void Orthogonalize();
  void RemoveScalingAndMirroring();
  void SetScale(double x, double y, double z);
  void SetUniformScale(double scale) { SetScale(scale, scale, scale); }
  /// Moves the instance along the direction onto plane B, turning it to B's normal; false when the line through its
  /// origin misses B.
  bool ProjectOntoPlane(const CVector3d& direction, const CPlane3d& plane_a, const CPlane3d& plane_b);

  // Name and GUID

  const quillo_ustring& GetName() const { return name_; }
  /// Trims white space first.
  void SetName(const quillo_ustring& name);
  const utils::Guid& GetGuid() const { return guid_; }
  /// Unrecorded, like the C interface's change of it.
  void SetGuid(const utils::Guid& guid) { guid_ = guid; }

  /// Whether a solid operation may take the instance: it is not locked, unless locks are ignored, and its definition
  /// is a closed shell.
  bool CanModify(bool ignore_lock) const;

  /// The volume that the definition encloses, placed by the instance's transformation and then by `extra` when given;
  /// negative when the faces face inward. False, with `volume` untouched, when there is no definition or it is not a
  /// closed solid. The definition's faces are first oriented consistently, and their flip bits stay so.
  bool ComputeVolume(const CTransformation* extra, double& volume) const;

  // Gluing

  bool IsGlued() const;
  /// The plane through the origin along the instance's z axis, and what it is glued to; false, (0, 0, 1, 0) and null
  /// when it is not glued.
  bool GetGluePlane(CPlane3d& plane, CEntity*& glued_to) const;
  /// The placement with which the validity check would mend the instance placed by `placement`: one that is glued to
  /// a face while its origin is off the face's plane or its z axis not along the face's normal, within 0.001. None
  /// when it lies on its face, is glued to no face, cannot be mended into numbers, or while a component is open for
  /// editing, when the check leaves glue alone.
  std::optional<CTransformation> GlueRepairOf(const CTransformation& placement) const;

  // Drawing the definition's passes

  /// One pass of the definition, drawn by the walker inside the instance's state.
  class Drawer {
   public:
    virtual ~Drawer() = default;
    virtual void Draw(CComponentInstance& instance, ITavikView& view) = 0;
  };

  void DrawFacesRecursively(ITavikView& view);
  void DrawEdgesRecursively(ITavikView& view);
  void DrawBackEdges(ITavikView& view);
  void DrawEdgesItemBuffer(ITavikView& view);
  void DrawEdgesNPR(ITavikView& view);
  void DrawAnnotations(ITavikView& view);
  /// Runs the drawer inside the instance, its material, its layer and its drawing transformation, which goes on the
  /// view's stack with `on_stack`; nothing when the view does not display the instance.
  void DrawWithDrawer(Drawer& drawer, ITavikView& view, bool on_stack);
  /// These push and pop only what the instance has: a material, a layer other than the default one.
  void PushMaterial(ITavikView& view) const;
  void PopMaterial(ITavikView& view) const;
  void PushLayer(ITavikView& view) const;
  void PopLayer(ITavikView& view) const;
  /// Whether selected instances show large axes; nothing in the library sets it.
  static bool GetLargeAxesSwitch() { return large_axes_; }
  static void SetLargeAxesSwitch(bool on) { large_axes_ = on; }

  // The box of a definition open for editing, in its edit frame

  /// The definition's axes bounds, with the origin for a component, grown by 30 pixels.
  void GetEditBox(CBoundingBox3d& box, ITavikView& view) const;
  void DrawEditBox(ITavikView& view) const;
  /// Whether the view's pick ray through the screen point meets the edit box.
  bool PickEditBox(ITavikView& view, const CPoint2d& screen_point) const;
  void DrawEditAxes(ITavikView& view) const;

  /// The transformation that drawing and picking use: the stored one, turned towards the view's camera for a definition
  /// that always faces the camera, unless that definition is open for editing.
  CTransformation GetDrawTransformation(ITavikView& view) const;
  /// The stored transformation turned about its z axis so that its y axis, under the view's transformation, follows
  /// the direction.
  CTransformation FaceTransformToward(const CVector3d& direction, const CTransformation& view_transformation) const;

  /// The drawing transformation turned about its z axis so that its y axis, or its reverse, follows the direction,
  /// for a definition that faces the camera and also turns towards a direction.
  CTransformation GetDrawTransformationFacingDirection(ITavikView& view, const CVector3d& direction) const;

  /// The definition's box, widened for any turn about z when the behaviour faces the camera.
  CBoundingBox3d GetDefinitionBox() const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

  /// Records, stores and runs the two virtual steps.
  void ChangeTransformation(const CTransformation& transformation);
  /// A moved instance changes the box of the component that holds it.
  void InvalidateParentBounds();
  /// For OnTransformationChanged(): replaces the transformation, recording nothing.
  void PutTransformation(const CTransformation& transformation) { transformation_ = transformation; }

 private:
  /// The dimensions and texts outside the set that reach something through the instance follow the explode.
  void RebindReferrers(const CEntitySet& set, const CCopier* copier);
  /// The axes of an instance in the component being edited, when the view's options show them.
  void DrawAxes(ITavikView& view);
  /// Old records name the material here.
  void LoadOldMaterial(CArchive& archive);
  void CheckDefinitionLinks(ValidityCheck& check);
  void CheckGlue(ValidityCheck& check);
  void CheckRedundantGlue(ValidityCheck& check);

  static inline bool large_axes_ = false;

  CComponentDefinition* definition_ = nullptr;
  CTransformation transformation_;
  quillo_ustring name_;
  utils::Guid guid_;
};

/// Grows a definition's box to cover every turn of the definition about its z axis.
void WidenForFaceCamera(CBoundingBox3d& box);
