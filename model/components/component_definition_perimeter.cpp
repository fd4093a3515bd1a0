#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/entity/undo_recording.h"
#include "model/topology/edge.h"
#include "model/topology/perimeter_finder.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/transformation.h"

namespace {

/// Everything of a definition that its perimeter is found from, as words: the edit transformation, every edge with
/// its ends and every instance with its placement and what decides whether it takes part. The edges and instances
/// count by identity too, since the perimeter keeps the source of each copied edge and the instances it collected.
class PerimeterSource {
 public:
  explicit PerimeterSource(const CComponentDefinition& definition) {
    AddTransformation(definition.GetEditTransform());
    for (const CDrawingElement* element : definition.GetElementSet()) {
      if (element->IsKindOf(&CEdge::kClass)) {
        AddEdge(static_cast<const CEdge&>(*element));
      } else if (element->IsKindOf(&CComponentInstance::kClass)) {
        AddInstance(static_cast<const CComponentInstance&>(*element));
      }
    }
  }

  /// A fingerprint of the words, which changes when any of them does.
  uint64_t Fingerprint() const {
    uint64_t hash = 14695981039346656037ull;
    for (const uint64_t word : words_) {
      for (int shift = 0; shift < 64; shift += 8) {
        hash ^= (word >> shift) & 0xff;
        hash *= 1099511628211ull;
      }
    }
    return hash;
  }

 private:
  enum Kind : uint64_t { kEdge = 1, kInstance = 2 };

  void AddNumber(double value) { words_.push_back(std::bit_cast<uint64_t>(value == 0 ? 0.0 : value)); }
  void AddIdentity(const void* object) { words_.push_back(reinterpret_cast<uintptr_t>(object)); }
  void AddPoint(const CVertex* vertex) {
    if (!vertex) {
      AddNumber(0.5);
      return;
    }
    const CPoint3d& point = vertex->GetPosition();
    for (const double value : {point.x, point.y, point.z}) AddNumber(value);
  }
  void AddTransformation(const CTransformation& transformation) {
    std::array<double, 16> elements;
    transformation.ToMatrix4d(elements);
    for (const double value : elements) AddNumber(value);
  }
  void AddEdge(const CEdge& edge) {
    words_.push_back(kEdge);
    AddIdentity(&edge);
    AddPoint(edge.GetStartVertex());
    AddPoint(edge.GetEndVertex());
  }
  void AddInstance(const CComponentInstance& instance) {
    words_.push_back(kInstance);
    AddIdentity(&instance);
    AddTransformation(instance.GetTransformation());
    const CComponentDefinition* const placed = instance.GetDefinition();
    const CComponentBehavior* const behavior = placed ? placed->GetBehavior() : nullptr;
    words_.push_back(behavior && behavior->GetCutsOpening() ? 1 : 0);
    if (placed) AddTransformation(placed->GetEditTransform());
  }

  std::vector<uint64_t> words_;
};

}  // namespace

CPerimeterFinder* CComponentDefinition::GetPerimeterFinder() {
  const uint64_t source = PerimeterSource(*this).Fingerprint();
  if (perimeter_ && source == perimeter_source_) return perimeter_.get();
  const CUndoRecordingGuard unrecorded;
  perimeter_.reset();
  auto finder = std::make_unique<CPerimeterFinder>();
  finder->Find(*this, CTransformation(GetEditTransform()));
  perimeter_ = std::move(finder);
  perimeter_source_ = source;
  return perimeter_.get();
}

void CComponentDefinition::InvalidatePerimeter() {
  perimeter_.reset();
  InvalidateDependents();
}
