/*
 * Implements a text that is placed either at a fraction of the viewport or at the end of a leader
 * that starts from an anchor. leader_type_ decides which fields count: the offsets without a
 * leader, the anchor and the leader vector with one, the vector being in model axes or in screen
 * axes. A leader text is registered with its anchor's entities, so code that changes the anchor,
 * or adds or drops the leader, unregisters before and registers after. Changes such as SetAnchor()
 * and SetOffsets() call NotifyChanged() before they touch a field. Load() brings records of older
 * schemas to the present fields.
 */
#include "model/annotations/text.h"

#include <cmath>
#include <utility>

#include "model/annotations/bx_font.h"
#include "model/annotations/gl_text_cache.h"
#include "model/annotations/text_style.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/dependents_walk.h"
#include "model/entity/validity_check.h"
#include "model/scenes/camera.h"
#include "model/scenes/view_definition.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/to_integer.h"

namespace {

// These numbers describe records already written, and Load() chooses its reads by them, so they
// must keep their values.
constexpr int32_t kSchemaWithShowLeader = 2;
constexpr int32_t kSchemaWithScale = 3;
constexpr int32_t kSchemaWithFont = 4;
/// Up to this schema the attached entity is stored apart, and a point stands for the anchor.
constexpr int32_t kLastSchemaWithEntity = 4;
constexpr int32_t kSchemaWithAnchor = 5;
constexpr int32_t kSchemaWithLeaderVector = 6;
/// Up to this schema a screen leader's y runs downwards and is stored in units of the scale.
constexpr int32_t kLastSchemaWithScreenDownwards = 6;
constexpr int32_t kLastSchemaWithScale = 7;
constexpr int32_t kSchemaWithAuxFlag = 8;
constexpr int32_t kSchemaWithLeaderExtension = 9;

constexpr int32_t kLastArrowType = 4;
constexpr double kOffsetSlack = 0.001;

bool IsValidOffset(double offset) {
  // The slack lets through offsets that arithmetic has pushed just past an edge of the viewport,
  // such as 1.0005.
  return std::isfinite(offset) && offset >= -kOffsetSlack && offset <= 1.0 + kOffsetSlack;
}

const CCamera* CameraOf(ITavikView& view) {
  const CViewDefinition* definition = view.GetCamera();
  return definition ? &definition->GetCamera() : nullptr;
}

CFace* AttachedFace(const AnnotationAnchor& anchor) {
  // Null for other kinds of anchor, which have no normal to compare when a reference event
  // arrives.
  return anchor.GetKind() == AnnotationAnchor::kFacePoint ? DynamicDownCast<CFace>(anchor.GetEntity()) : nullptr;
}

/// Only a leader text is told when the entities of its anchor change or go, so a screen text keeps of an anchor that
/// names any only its point: it would otherwise keep and write entities that are long gone.
AnnotationAnchor AnchorForLeader(bool has_leader, const AnnotationAnchor& anchor) {
  if (has_leader || !anchor.HasDependencies()) return anchor;
  return AnnotationAnchor::FromPoint(anchor.GetCachedPosition());
}

/// The text style of the text's model, or of the current model for a text of no model, as while it is read.
CTextStyle* StyleOf(const CText& text) {
  const CBrixelonModel* model = text.GetModel();
  return model ? model->GetTextStyle() : CTextStyle::GetCurrent();
}

}  // namespace

constinit const CRuntimeClass CText::kClass =
    CRuntimeClass::Persistent<CText, CDrawingElement>("CText", ClassSchemas::Always(9));

CText::CText() = default;

CText::CText(const quillo_ustring& text, double x_offset, double y_offset)
    : text_(text), x_offset_(x_offset), y_offset_(y_offset) {}

CText::CText(const quillo_ustring& text, int32_t leader_type, const AnnotationAnchor& anchor,
             const CVector3d& leader_vector, bool face_side)
    : text_(text),
      x_offset_(0.0),
      y_offset_(0.0),
      anchor_(AnchorForLeader(leader_type != kNoLeader, anchor)),
      leader_vector_(leader_vector),
      face_side_(face_side),
      leader_type_(leader_type) {
  // Reads the leader type and the anchor, so both must be set by now.
  RegisterWithAnchor();
}

CText::CText(const CText& other)
    : CDrawingElement(other),
      text_(other.text_),
      x_offset_(other.x_offset_),
      y_offset_(other.y_offset_),
      anchor_(other.anchor_),
      leader_vector_(other.leader_vector_),
      face_side_(other.face_side_),
      original_view_direction_(other.original_view_direction_),
      aux_flag_(other.aux_flag_),
      font_(other.font_),
      arrow_type_(other.arrow_type_),
      line_width_(other.line_width_),
      hide_from_other_views_(other.hide_from_other_views_),
      show_leader_(other.show_leader_),
      leader_type_(other.leader_type_),
      leader_extension_(other.leader_extension_) {}

void CText::Erase() {
  NotifyChanged();
  InvalidateCaches(nullptr);
  // The member is cleared before the release, so this text no longer points to the font when its
  // reference goes.
  if (CBxFont* font = std::exchange(font_, nullptr)) font->Release();
  CDrawingElement::Erase();
}

void CText::Swap(CEntity& other) {
  // The caller must pass another CText; the cast does not check.
  auto& text = static_cast<CText&>(other);
  // Must come before the swaps, since it finds what to unregister through the present leader type
  // and anchor. The matching registration comes last, with the new ones.
  UnregisterFromAnchor();
  CDrawingElement::Swap(other);
  std::swap(text_, text.text_);
  std::swap(face_side_, text.face_side_);
  std::swap(leader_type_, text.leader_type_);
  // The reference counts go with the pointers, so nothing is added or released.
  std::swap(font_, text.font_);
  std::swap(anchor_, text.anchor_);
  std::swap(x_offset_, text.x_offset_);
  std::swap(y_offset_, text.y_offset_);
  std::swap(leader_vector_, text.leader_vector_);
  std::swap(original_view_direction_, text.original_view_direction_);
  std::swap(aux_flag_, text.aux_flag_);
  std::swap(line_width_, text.line_width_);
  std::swap(hide_from_other_views_, text.hide_from_other_views_);
  std::swap(arrow_type_, text.arrow_type_);
  std::swap(show_leader_, text.show_leader_);
  std::swap(leader_extension_, text.leader_extension_);
  RegisterWithAnchor();
}

void CText::RegisterWithAnchor() {
  if (HasLeader()) anchor_.AddReferrers(*this);
}

void CText::UnregisterFromAnchor() {
  if (HasLeader()) anchor_.RemoveReferrers(*this);
}

void CText::OnReferenceEvent(ReferenceEvent event, CEntity* referenced, void* extra) {
  // Taken before the anchor handles the event, which may attach it to another face.
  const CFace* face_before = AttachedFace(anchor_);
  if (!anchor_.OnReferenceEvent(*this, event, referenced, extra)) return;
  const CFace* face_after = AttachedFace(anchor_);
  // A replacement face counts as turned when its normal points against the former one: (0,0,1) and
  // (0,0,-1) give -1. Perpendicular normals give 0 and leave the side alone.
  const bool turned = event == ReferenceEvent::kReversed ||
                      (face_before && face_after && face_before->GetNormal().Dot(face_after->GetNormal()) < 0.0);
  if (turned) {
    NotifyChanged();
    face_side_ = !face_side_;
  }
}

bool CText::VisitDependents(DependentsWalk& walk) {
  if (walk.Contains(this)) return false;
  // A leader text goes along only when what its anchor depends on is in the set too.
  if (HasLeader() && !anchor_.IsInSet(walk)) return false;
  return CDrawingElement::VisitDependents(walk);
}

void CText::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  // A screen text has no place in the model, so the box stays as it was.
  if (!HasLeader()) return;
  const CPoint3d anchor = anchor_.GetPosition();
  box.Add(transformation * anchor);
  // The end of a screen leader depends on the view, which is not known here, so just its anchor
  // counts.
  if (leader_type_ == kModelLeader) box.Add(transformation * (anchor + leader_vector_));
}

void CText::AddToBounds(CBoundingBox3d& box) const { AddToBounds(CTransformation(), box); }

CBoundingBox3d CText::GetOwnBounds() const {
  CBoundingBox3d box;
  AddToBounds(box);
  return box;
}

// Content and look

void CText::ReplaceFont(CBxFont* font) {
  CBxFont* former = std::exchange(font_, font);
  // Added before the former font is released, so that passing the same font again cannot drop its
  // last reference.
  if (font) font->AddRef();
  if (former) former->Release();
}

void CText::SetFont(CBxFont* font, bool record_change) {
  if (font == font_) return;
  // Load() passes false, since reading a font from a record is not a change to the text.
  if (record_change) NotifyChanged();
  ReplaceFont(font);
  // Cached renderings were made with the former font.
  InvalidateCaches(nullptr);
}

CBxFont* CText::GetFont() const {
  // The text's own font wins over the style's. No reference is added for the caller, and the
  // result is null without a font and a style.
  if (font_) return font_;
  CTextStyle* style = StyleOf(*this);
  return style ? style->GetLeaderFont() : nullptr;
}

void CText::SetOriginalViewDirection(const CUnitVector3d& direction) {
  // Directions equal within the tolerance are taken as the same, which avoids recording a change
  // that means nothing.
  const CVector3d difference = direction - original_view_direction_;
  if (geometry::IsZero(difference.x) && geometry::IsZero(difference.y) && geometry::IsZero(difference.z)) return;
  NotifyChanged();
  original_view_direction_ = direction;
}

// The leader

CVector3d CText::ScreenToModel(const CVector3d& vector, ITavikView& view) {
  const CViewDefinition* camera = view.GetCamera();
  if (!camera) return vector;
  // With the camera's axes at (1,0,0) and (0,0,1), the screen vector (2,1) becomes (2,0,1) in the
  // world; the inverse of the view's transformation then leads to the model.
  const CVector3d world = camera->GetXAxis() * vector.x + camera->GetYAxis() * vector.y;
  return view.GetTransformation().Inverse() * world;
}

CVector3d CText::ModelToScreen(const CVector3d& vector, ITavikView& view) {
  const CViewDefinition* camera = view.GetCamera();
  if (!camera) return vector;
  const CVector3d world = view.GetTransformation() * vector;
  // The depth along the view is lost: with those same axes and an identity transformation, (2,5,1)
  // becomes (2,1,0), and ScreenToModel() brings back (2,0,1).
  return {world.Dot(camera->GetXAxis()), world.Dot(camera->GetYAxis()), 0.0};
}

CVector3d CText::GetLeaderVector(ITavikView* view) const {
  if (leader_type_ == kModelLeader) return leader_vector_;
  // Without a view the screen vector is returned unconverted.
  if (leader_type_ == kScreenLeader) return view ? ScreenToModel(leader_vector_, *view) : leader_vector_;
  return {};
}

CVector3d CText::GetScreenLeaderVector(ITavikView* view) const {
  if (leader_type_ == kScreenLeader) return leader_vector_;
  if (leader_type_ == kModelLeader) return view ? ModelToScreen(leader_vector_, *view) : leader_vector_;
  return {};
}

void CText::ConvertLeaderType(int32_t type, ITavikView* view) {
  // Converts between the two kinds of leader and never adds or removes one, so the registration
  // with the anchor stays right.
  if (type == kNoLeader || !HasLeader() || type == leader_type_) return;
  NotifyChanged();
  if (!view) return;
  // Reads the vector according to the former type, so leader_type_ may change only after this.
  const CVector3d model_vector = GetLeaderVector(view);
  leader_vector_ = type == kScreenLeader ? ModelToScreen(model_vector, *view) : model_vector;
  leader_type_ = type;
  if (const CCamera* camera = CameraOf(*view)) original_view_direction_ = camera->GetDirection();
}

void CText::SetShowLeader(bool show, ITavikView* view) {
  if (!SetField(show_leader_, show)) return;
  if (show) {
    leader_extension_ = kExtensionFromLeader;
    return;
  }
  // Once the leader is hidden, the extension keeps the side to which the leader pointed. A side
  // chosen earlier is not overwritten.
  if (leader_extension_ != kExtensionFromLeader || !view) return;
  const CVector3d screen = GetScreenLeaderVector(view);
  if (screen == CVector3d()) return;
  // A leader straight up or down has x = 0 and counts as pointing right.
  leader_extension_ = screen.x >= 0.0 ? kExtensionRight : kExtensionLeft;
}

void CText::SetAnchor(const AnnotationAnchor& anchor, int32_t leader_type) {
  NotifyChanged();
  // Still needs the former type and anchor; the new type must then be set before HasLeader() is
  // asked for the new anchor.
  UnregisterFromAnchor();
  leader_type_ = leader_type;
  anchor_ = AnchorForLeader(HasLeader(), anchor);
  RegisterWithAnchor();
}

CPoint3d CText::GetLeaderEnd(ITavikView* view) const {
  if (!HasLeader()) return {};
  return anchor_.GetPosition() + GetLeaderVector(view);
}

bool CText::GetScreenPosition(ITavikView& view, int32_t& x, int32_t& y) const {
  const CViewDefinition* camera = view.GetCamera();
  if (!camera) return false;
  const CViewDefinition::Viewport& viewport = camera->GetViewport();
  // The offset is a fraction of the viewport: 0.25 in a width of 800 that starts at 10 gives 210.
  // Parts of a pixel are cut off.
  x = viewport.x + utils::ToInt32(std::trunc(x_offset_ * viewport.width));
  y = viewport.y + utils::ToInt32(std::trunc(y_offset_ * viewport.height));
  return true;
}

void CText::SetLeaderVector(const CVector3d& vector) {
  // Exactly: a vector's own comparison allows the tolerance.
  if (vector.x == leader_vector_.x && vector.y == leader_vector_.y && vector.z == leader_vector_.z) return;
  NotifyChanged();
  leader_vector_ = vector;
}

void CText::SetOffsets(double x, double y) {
  if (x == x_offset_ && y == y_offset_) return;
  NotifyChanged();
  x_offset_ = x;
  y_offset_ = y;
}

void CText::ApplyTransform(const CTransformation& transformation, int32_t /*second*/, int32_t mode, ITavikView* view) {
  if (transformation.IsIdentity()) return;
  NotifyChanged();
  // This mode moves the leader's end as a point; in the others the vector is transformed by
  // itself.
  if (mode == 2) {
    // A screen text stays where it is on the screen when the model moves.
    if (!HasLeader()) return;
    const int32_t type = leader_type_;
    // The end is found by adding the vector to a model position, so a screen vector is first
    // turned into a model vector, and turned back at the end.
    if (type == kScreenLeader) ConvertLeaderType(kModelLeader, view);
    // The leader's end moves with the model; a screen leader without a view is moved as a model vector.
    const CPoint3d end = anchor_.GetPosition() + leader_vector_;
    anchor_.TransformFree(transformation);
    // Taken from the anchor's position after the move, wherever that is. With the anchor at
    // (2,0,0), the end at (5,0,0) and a shift of 10 along x, the vector is (3,0,0) if the anchor
    // moved too and (13,0,0) if it stayed.
    leader_vector_ = transformation * end - anchor_.GetPosition();
    if (type == kScreenLeader) ConvertLeaderType(kScreenLeader, view);
    return;
  }
  anchor_.TransformFree(transformation);
  // A screen leader's vector is in screen axes and is left as it is here.
  if (leader_type_ == kModelLeader) {
    leader_vector_ = transformation * leader_vector_;
  } else if (!HasLeader()) {
    // The offsets are moved as a point in the plane z = 0, so a shift is in fractions of the
    // viewport: 0.1 along x takes 0.5 to 0.6.
    const CPoint3d moved = transformation * CPoint3d(x_offset_, y_offset_, 0.0);
    x_offset_ = moved.x;
    y_offset_ = moved.y;
  }
}

void CText::ApplyStyle(CTextStyle* style, ITavikView* view) {
  if (!style) return;
  SetArrowType(style->GetArrowType());
  SetLineWidth(style->GetLineWidth());
  SetHideFromOtherViews(style->GetHideFromOtherViews());
  // The style keeps a colour and a font for each of the two kinds of text.
  if (HasLeader()) {
    SetMaterialByColor(style->GetLeaderTextColor(), true);
    SetFont(style->GetLeaderFont(), true);
  } else {
    SetMaterialByColor(style->GetScreenTextColor(), true);
    SetFont(style->GetScreenFont(), true);
  }
  // A text whose leader is hidden keeps its leader type.
  if (show_leader_) ConvertLeaderType(style->GetLeaderType(), view);
}

void CText::DetachLeaderOutsideSet(const CEntitySet& set, bool keep) {
  if (!HasLeader() || anchor_.IsInSet(set)) return;
  // Keeping leaves the anchor attached and marks it to be written as a free point; otherwise the
  // anchor itself is made free.
  if (keep) {
    anchor_.MarkWriteAsFreePoint();
  } else {
    anchor_.MakeFree(*this);
  }
}

void CText::DetachLeaderInsideSet(const CEntitySet& set, CComponentInstance* instance) {
  if (HasLeader()) anchor_.PrependInstance(*this, set.ToVector(), instance);
}

void CText::RebindLeaderAnchor(CComponentInstance* instance, const EntityMap<CEntity, CEntity*>* map) {
  if (HasLeader()) anchor_.OnInstanceExploded(*this, instance, map);
}

// Record

void CText::Store(CArchive& archive) const {
  // The order of the fields is the record's layout. Load() must read them in the same order, and a
  // change here needs a new schema number and a branch there.
  CDrawingElement::Store(archive);
  archive.WriteObject(font_);
  archive << x_offset_ << y_offset_;
  anchor_.Store(archive);
  archive << leader_vector_ << original_view_direction_ << leader_type_ << line_width_ << face_side_
          << hide_from_other_views_ << arrow_type_ << show_leader_ << text_ << aux_flag_ << leader_extension_;
}

void CText::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CText>();
  CDrawingElement::Load(archive);
  // A record of schema 0 holds nothing beyond the base class's part.
  if (schema == 0) return;
  CBxFont* font = schema >= kSchemaWithFont ? archive.ReadObject<CBxFont>() : nullptr;
  // Older records, and those stored with a null font, take the leader font of the style, even for
  // a screen text.
  if (!font) {
    CTextStyle* style = StyleOf(*this);
    font = style ? style->GetLeaderFont() : nullptr;
  }
  SetFont(font, false);
  // Stands before the offsets in the record, so it is read here although it is used only once the
  // point is known.
  CEntity* attached = schema <= kLastSchemaWithEntity ? archive.ReadObject<CEntity>() : nullptr;
  archive >> x_offset_ >> y_offset_;
  if (schema >= kSchemaWithAnchor) {
    anchor_.Load(archive);
  } else {
    CPoint3d point;
    archive >> point;
    if (DynamicDownCast<CEdge>(attached)) {
      anchor_ = AnnotationAnchor::FromEdgePoint(attached, point);
    } else if (DynamicDownCast<CFace>(attached)) {
      anchor_ = AnnotationAnchor::FromFacePoint(attached, point);
    } else {
      anchor_ = AnnotationAnchor::FromPoint(point);
    }
  }
  CVector3d first;
  CVector3d second;
  CPoint3d leader_end;
  if (schema >= kSchemaWithLeaderVector) {
    archive >> leader_vector_;
  } else {
    // Before schema 6 the two kinds of leader had vectors of their own: the first for the screen,
    // the second for the model. Up to schema 4 the record has the leader's end in place of the
    // second.
    archive >> first;
    if (schema == kSchemaWithAnchor) archive >> second;
    if (schema <= kLastSchemaWithEntity) archive >> leader_end;
  }
  CVector3d direction;
  archive >> direction;
  original_view_direction_ = CUnitVector3d(direction);
  double scale = 0.0;
  // Schema 7 still stores the scale but does not use it; it is read to keep the later fields in
  // step.
  if (schema >= kSchemaWithScale && schema <= kLastSchemaWithScale) archive >> scale;
  archive >> leader_type_;
  // Has to wait for the leader type and the anchor. An anchor at (1,0,0) and an end at (4,0,0)
  // give the vector (3,0,0).
  if (HasLeader() && schema <= kLastSchemaWithEntity) second = leader_end - anchor_.GetPosition();
  if (schema < kSchemaWithLeaderVector) {
    if (leader_type_ == kScreenLeader) leader_vector_ = first;
    if (leader_type_ == kModelLeader) leader_vector_ = second;
  }
  archive >> line_width_ >> face_side_ >> hide_from_other_views_ >> arrow_type_;
  // Hiding from other views does not survive a load.
  hide_from_other_views_ = false;
  if (schema >= kSchemaWithShowLeader) archive >> show_leader_;
  text_ = CBxFont::WithLineBreaks(archive.ReadString());
  if (leader_type_ == kScreenLeader && schema <= kLastSchemaWithScreenDownwards) {
    // With a scale of 0.5 the stored (2,3) becomes (1,-1.5).
    leader_vector_.y = -leader_vector_.y;
    leader_vector_ *= scale;
  }
  if (schema >= kSchemaWithAuxFlag) archive >> aux_flag_;
  leader_extension_ = kExtensionFromLeader;
  if (schema >= kSchemaWithLeaderExtension) archive >> leader_extension_;
  // Reduces the anchor of a screen text to its point before registering, when the type and the
  // anchor are final.
  anchor_ = AnchorForLeader(HasLeader(), anchor_);
  RegisterWithAnchor();
}

// Validity

void CText::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  // Findings in the base class's part end the check here.
  if (!check.IsClean()) return;
  // A lenient check skips the fields below, but not the anchor and the font.
  if (!check.IsLenient()) {
    if (!IsValidOffset(x_offset_) && check.Repairs("The X offset value for %s is not valid", this)) {
      NotifyChanged();
      // The middle of the viewport, where the text can be seen.
      x_offset_ = 0.5;
    }
    if (!IsValidOffset(y_offset_) && check.Repairs("The Y offset valid for %s is not valid", this)) {
      NotifyChanged();
      y_offset_ = 0.5;
    }
    if (!leader_vector_.IsFinite()) check.Fail(Validity::kInvalid, "The leader direction for %s is not valid\n", this);
    if (!original_view_direction_.IsFinite() || !original_view_direction_.IsValid()) {
      check.Fail(Validity::kInvalid, "The original view direction for %s is not valid\n", this);
    }
    if ((arrow_type_ < 0 || arrow_type_ > kLastArrowType) &&
        check.Repairs("The arrow type for %s is not valid", this)) {
      NotifyChanged();
      arrow_type_ = 0;
    }
    if ((leader_type_ < kNoLeader || leader_type_ > kModelLeader) &&
        check.Repairs("The leader type for %s is not valid", this)) {
      NotifyChanged();
      // Comes before the type changes, for the same reason as in SetAnchor(); the anchor is then
      // reduced to a point, as for a text made without a leader.
      UnregisterFromAnchor();
      leader_type_ = kNoLeader;
      anchor_ = AnchorForLeader(false, anchor_);
    }
    if ((leader_extension_ < kExtensionFromLeader || leader_extension_ > kExtensionLeft) &&
        check.Repairs("The leader extension direction for %s is not valid", this)) {
      NotifyChanged();
      leader_extension_ = kExtensionFromLeader;
    }
    if (text_cache_ && !text_cache_->IsValid()) {
      check.Fail(Validity::kInvalid, "The image cache for %s is not valid\n", this);
    }
  }
  if (!anchor_.CheckValidity(*this, check.IsRepairing())) check.Raise(Validity::kInvalid);
  // A font is required even though GetFont() can fall back on the style. A text loaded without a
  // font and without a style fails here.
  if (!font_ || !font_->IsKindOf(&CBxFont::kClass)) {
    check.RecordValidityResult(font_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The font for %s is not valid\n", this);
  }
  if (check.IsDeep()) check.Include(font_);
}
