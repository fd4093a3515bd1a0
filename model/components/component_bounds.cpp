#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/entity/entity_set.h"
#include "model/operations/entity_set_transformer.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/section_plane.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/notification_center.h"

namespace {

bool IsSectionPlane(const CDrawingElement& element) { return element.GetType() == EntityType::kSectionPlane; }

bool IsGuideOrText(const CDrawingElement& element) {
  return element.GetType() == EntityType::kConstructionLine || element.GetType() == EntityType::kText;
}

/// The definition that an instance, group or image places; null for other elements.
const CComponentDefinition* PlacedDefinition(const CDrawingElement& element) {
  if (!IsInstanceLikeType(element.GetType())) return nullptr;
  return static_cast<const CComponentInstance&>(element).GetDefinition();
}

}  // namespace

// Bounds

void CComponent::InvalidateBounds() {
  bounds_valid_ = false;
  has_construction_lines_or_text_ = false;
  has_section_planes_ = false;
}

void CComponent::ExtendBounds(const CDrawingElement& element) { element.AddToBounds(bounds_); }

// Definitions can nest as deep as a file says: their bounds are made ready from the deepest up, with a stack of its
// own, so that each component's recomputation finds those of the definitions it places ready.
void CComponent::RecomputePlacedBounds() const {
  struct Visit {
    const CComponent* component;
    std::vector<const CComponent*> stale;
  };
  const auto stale_placed = [](const CComponent& component) {
    std::vector<const CComponent*> stale;
    for (const CDrawingElement* element : component.elements_) {
      const CComponentDefinition* definition = PlacedDefinition(*element);
      if (definition && !definition->bounds_valid_ && !definition->recomputing_bounds_) stale.push_back(definition);
    }
    return stale;
  };
  utils::FlatHashSet<const CComponent*> entered{this};
  std::vector<Visit> path{{this, stale_placed(*this)}};
  while (!path.empty()) {
    Visit& top = path.back();
    if (top.stale.empty()) {
      const CComponent* done = top.component;
      path.pop_back();
      if (done != this) done->RecomputeBoundsIfStale();
      continue;
    }
    const CComponent* next = top.stale.back();
    top.stale.pop_back();
    if (entered.insert(next).second) path.push_back({next, stale_placed(*next)});
  }
}

void CComponent::RecomputeBounds() const {
  if (recomputing_bounds_) return;
  RecomputePlacedBounds();
  recomputing_bounds_ = true;
  bounds_.SetEmpty();
  axes_bounds_.SetEmpty();
  has_construction_lines_or_text_ = false;
  has_section_planes_ = false;
  section_planes_.clear();
  for (CDrawingElement* element : elements_) {
    if (IsSectionPlane(*element)) {
      section_planes_.push_back(static_cast<CSectionPlane*>(element));
      has_section_planes_ = true;
      continue;
    }
    element->AddToBounds(bounds_);
    AddToAxesBounds(*element);
    const CComponentDefinition* definition = PlacedDefinition(*element);
    if (!has_construction_lines_or_text_) {
      has_construction_lines_or_text_ =
          IsGuideOrText(*element) || (definition && definition->HasConstructionLinesOrText());
    }
    if (!has_section_planes_ && definition) has_section_planes_ = definition->HasSectionPlanes();
  }
  if (!section_planes_.empty()) {
    if (bounds_.IsEmpty()) bounds_.Add(CPoint3d());
    for (const CSectionPlane* plane : section_planes_) plane->AddToBounds(bounds_);
  }
  bounds_valid_ = true;
  recomputing_bounds_ = false;
}

CBoundingBox3d CComponent::GetBounds() const {
  RecomputeBoundsIfStale();
  return bounds_;
}

void CComponent::GetBoundsCenter(CPoint3d& center) const {
  RecomputeBoundsIfStale();
  center = bounds_.GetCenter();
}

void CComponent::GetAxesBounds(CBoundingBox3d& box) const {
  RecomputeBoundsIfStale();
  box = axes_bounds_;
}

void CComponent::InvalidateBoundsIfOutside(const CPoint3d& point) {
  if (!bounds_.Contains(point)) InvalidateBounds();
}

bool CComponent::HasConstructionLinesOrText() const {
  RecomputeBoundsIfStale();
  return has_construction_lines_or_text_;
}

bool CComponent::HasSectionPlanes() const {
  RecomputeBoundsIfStale();
  return has_section_planes_;
}

/// The members' box under a transformation, for one walk. A definition that many paths place is boxed once for each
/// distinct linear part that reaches it, since the box of its members under M·p + t is their box under M moved by t.
/// That holds for every member but a section plane, whose box depends on where the origin lies: a definition that
/// holds section planes at any depth is walked member by member under the whole transformation.
class CComponent::TransformedBounds {
 public:
  /// Definitions nest as deep as a file says: the walk keeps its own stack of the components that it is inside.
  void AddMembers(const CComponent& component, const CTransformation& transformation, CBoundingBox3d& box) {
    std::vector<Frame> frames;
    frames.push_back(Frame{&component, transformation, std::nullopt, CVector3d(), 0, {}});
    while (!frames.empty()) {
      Frame& frame = frames.back();
      // Nothing changes the members during the walk, so their slots stay where they are.
      const std::vector<CDrawingElement*>& slots = frame.component->elements_.GetSlots();
      if (frame.next == slots.size()) {
        Finish(frames, box);
        continue;
      }
      const CDrawingElement* element = slots[frame.next++];
      if (!element) continue;
      const CComponentDefinition* definition = PlacedDefinition(*element);
      if (!definition) {
        element->AddToBounds(frame.transformation, frame.box);
        continue;
      }
      const CTransformation placement =
          frame.transformation * static_cast<const CComponentInstance*>(element)->GetTransformation();
      if (definition->HasSectionPlanes()) {
        frames.push_back(Frame{definition, placement, std::nullopt, CVector3d(), 0, {}});
        continue;
      }
      // The definition's box under the linear part, moved by the placement's offset.
      const CVector3d offset = (placement * CPoint3d()).AsVector();
      CTransformation linear = placement;
      linear.ClearTranslation();
      const Key key = KeyOf(*definition, linear);
      if (const auto known = boxes_.find(key); known != boxes_.end()) {
        frame.box.Add(Moved(known->second, offset));
      } else if (!open_.insert(definition).second) {
        boxes_.insert_or_assign(key, CBoundingBox3d());  // a definition placed within itself ends the walk there
      } else {
        frames.push_back(Frame{definition, linear, key, offset, 0, {}});
      }
    }
  }

 private:
  /// A component and a linear part with its scale. The numbers are kept as their bit patterns: a placement whose
  /// numbers overflowed holds values that are no numbers, which equal nothing, themselves included, and a key must
  /// equal itself to be found again. 0 and -0 make two keys then, each boxed once.
  struct Key {
    const CComponent* component;
    std::array<uint64_t, std::tuple_size_v<CTransformation::LinearPart> + 1> numbers;

    bool operator==(const Key& other) const = default;
    template <typename H>
    friend H AbslHashValue(H state, const Key& key) {
      return H::combine(std::move(state), key.component, key.numbers);
    }
  };

  static Key KeyOf(const CComponent& component, const CTransformation& linear) {
    Key key{&component, {}};
    const CTransformation::LinearPart& part = linear.GetLinearPart();
    std::transform(part.begin(), part.end(), key.numbers.begin(),
                   [](double value) { return std::bit_cast<uint64_t>(value); });
    key.numbers.back() = std::bit_cast<uint64_t>(linear.GetScale());
    return key;
  }

  /// A component whose members are being boxed. One boxed under a linear part is remembered under its key and added
  /// to its placer moved by the offset; one that holds section planes is boxed under the whole transformation.
  struct Frame {
    const CComponent* component;
    CTransformation transformation;
    std::optional<Key> key;
    CVector3d offset;
    size_t next;  // the slot of the next member
    CBoundingBox3d box;
  };

  void Finish(std::vector<Frame>& frames, CBoundingBox3d& box) {
    const Frame done = frames.back();
    frames.pop_back();
    CBoundingBox3d& target = frames.empty() ? box : frames.back().box;
    if (!done.key) {
      target.Add(done.box);
      return;
    }
    open_.erase(done.component);
    target.Add(Moved(boxes_.insert_or_assign(*done.key, done.box).first->second, done.offset));
  }

  static CBoundingBox3d Moved(const CBoundingBox3d& box, const CVector3d& offset) {
    if (box.IsEmpty()) return box;
    return {{box.x.min + offset.x, box.x.max + offset.x},
            {box.y.min + offset.y, box.y.max + offset.y},
            {box.z.min + offset.z, box.z.max + offset.z}};
  }

  utils::FlatHashMap<Key, CBoundingBox3d> boxes_;
  utils::FlatHashSet<const CComponent*> open_;
};

void CComponent::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  TransformedBounds().AddMembers(*this, transformation, box);
}

void CComponent::AddToBounds(CBoundingBox3d& box) const {
  RecomputeBoundsIfStale();
  box.Add(bounds_);
}

// Section planes

void CComponent::NoteSectionPlaneAdded(CDrawingElement& element) {
  if (!IsSectionPlane(element)) return;
  auto* plane = static_cast<CSectionPlane*>(&element);
  if (std::find(section_planes_.begin(), section_planes_.end(), plane) == section_planes_.end()) {
    section_planes_.push_back(plane);
  }
}

void CComponent::NoteSectionPlaneRemoved(CDrawingElement& element) {
  if (!IsSectionPlane(element)) return;
  const auto found = std::find(section_planes_.begin(), section_planes_.end(), static_cast<CSectionPlane*>(&element));
  if (found != section_planes_.end()) section_planes_.erase(found);
}

CSectionPlane* CComponent::GetStoredActiveSectionPlane() const {
  return static_cast<CSectionPlane*>(active_section_plane_);
}

void CComponent::SetActiveSectionPlane(CSectionPlane* plane) {
  CSectionPlane* former = GetStoredActiveSectionPlane();
  if (former == plane) return;
  if (former) former->ClearCachedCut();
  if (plane) plane->ClearCachedCut();
  NotifyChanged();
  PutActiveSectionPlane(plane);
  utils::PostNotification(kSectionPlaneActivated, this);
}

CSectionPlane* CComponent::GetActiveSectionPlane(const CRenderingOptions* options) const {
  CSectionPlane* plane = GetStoredActiveSectionPlane();
  if (!plane || (options && !options->GetDisplaySectionCuts())) return nullptr;
  return plane->GetParent() == this ? plane : nullptr;
}

bool CComponent::HasActiveSectionPlaneInside() const {
  // Each definition is asked once, however often it is placed.
  CEntitySet asked;
  std::vector<const CComponent*> pending{this};
  while (!pending.empty()) {
    const CComponent* component = pending.back();
    pending.pop_back();
    const CSectionPlane* plane = component->GetStoredActiveSectionPlane();
    if (plane && plane->GetParent() == component) return true;
    for (const CDrawingElement* element : component->elements_) {
      const CComponentDefinition* definition = PlacedDefinition(*element);
      if (definition && asked.Insert(const_cast<CComponentDefinition*>(definition))) pending.push_back(definition);
    }
  }
  return false;
}

// Transformations

// The transformer moves each part that moves with a member once, a vertex shared by edges for one, and moves the
// annotations on the members as annotations whose ends move with them.
void CComponent::ApplyTransform(const CTransformation& transformation) {
  if (transformation.IsIdentity()) return;
  std::vector<CDrawingElement*> members;
  GetElements(members);
  EntitySetTransformer(std::vector<CEntity*>(members.begin(), members.end())).Transform(transformation);
  InvalidateBounds();
}

void CComponent::SetEditTransform(const CTransformation& transformation) {
  edit_transform_ = transformation;
  if (GetType() == EntityType::kComponentDefinition) static_cast<CComponentDefinition*>(this)->NotePlacementsChanged();
}

void CComponent::ResetEditTransform() { SetEditTransform(CTransformation()); }
