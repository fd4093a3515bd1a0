/*
 * Adds up face areas in a component and in the definitions nested inside it, multiplying
 * placements on the way down. Of() walks one component's elements and passes instances and groups
 * to OfPlaced(), which calls Of() again on the definition. A filter, when given, decides which
 * faces count and is told what is entered and left.
 */
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/face_area_filter.h"
#include "model/topology/face.h"
#include "quillo/utils/hash_tables.h"

namespace {

/// One sum over a component and the definitions placed in it. A definition placed within itself is left out where it
/// comes round again.
class FaceAreaSum {
 public:
  explicit FaceAreaSum(IFaceAreaFilter* filter) : filter_(filter) {}

  double Of(const CComponent& component, const CTransformation* transformation) {
    // Holds just the components on the current path, since the erase below takes each out again:
    // two instances side by side count their definition twice, while one nested in itself adds 0.
    if (!open_.insert(&component).second) return 0;
    double area = 0;
    for (const CDrawingElement* element : component.GetElementSet()) {
      const EntityType type = element->GetType();
      if (type == EntityType::kFace) {
        const auto& face = static_cast<const CFace&>(*element);
        if (!filter_ || filter_->Accepts(face)) area += face.GetArea(transformation);
      } else if (type == EntityType::kComponentInstance || type == EntityType::kGroup) {
        area += OfPlaced(static_cast<const CComponentInstance&>(*element), transformation);
      }
    }
    open_.erase(&component);
    return area;
  }

 private:
  double OfPlaced(const CComponentInstance& instance, const CTransformation* transformation) {
    const CComponentDefinition* definition = instance.GetDefinition();
    if (!definition) return 0;
    // The instance's own transformation stands on the right and so applies first, before the outer
    // placement.
    const CTransformation placement =
        transformation ? *transformation * instance.GetTransformation() : instance.GetTransformation();
    if (filter_) {
      filter_->EnterDefinition(*definition);
      filter_->EnterInstance(instance);
    }
    const double area = Of(*definition, &placement);
    // Leaving reverses the order of entering, so the calls nest.
    if (filter_) {
      filter_->LeaveInstance(instance);
      filter_->LeaveDefinition(*definition);
    }
    return area;
  }

  IFaceAreaFilter* filter_;
  utils::FlatHashSet<const CComponent*> open_;
};

}  // namespace

double CComponent::ComputeFaceArea(IFaceAreaFilter* filter, const CTransformation* transformation) const {
  return FaceAreaSum(filter).Of(*this, transformation);
}
