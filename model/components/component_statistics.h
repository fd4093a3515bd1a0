#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/base_types.h"
#include "model/entity/entity_set.h"
#include "quillo/utils/ustring.h"

class CComponentDefinition;

/// Counts what a component holds, by kind of element: its own elements, and again, as nested counts, the contents of
/// every instance and group in it, once for each placement. It also keeps how often each definition is placed and, for
/// a full count, the model-wide numbers of definitions, layers, materials, styles and classifications.
class CComponentStatistics {
 public:
  enum Kind : int32_t {
    kEdges = 0,
    kFaces,
    kComponentInstances,
    kGuides,
    kGuidePoints,
    kGroups,
    kImages,
    kPolylines,
    kSectionPlanes,
    kDimensions,
    kTexts,
    kClassificationTypes,
    kClassifiedEntities,
    kComponentDefinitions,
    kLayers,
    kMaterials,
    kStyles,
  };
  static constexpr int kKindCount = 17;
  /// The kinds that a count without the model-wide numbers offers.
  static constexpr int kPartialKindCount = 13;
  /// The kinds that have nested counts.
  static constexpr int kElementKindCount = 11;

  CComponentStatistics() = default;
  CComponentStatistics(const CComponentStatistics&) = delete;
  CComponentStatistics& operator=(const CComponentStatistics&) = delete;
  virtual ~CComponentStatistics() = default;

  /// Counts the component, which may be null.
  void Compute(CComponent* component, bool full_count);
  /// Counts the contents of the definition of each instance in the set, groups and images included, as top-level
  /// counts. There are no model-wide numbers.
  void ComputeForInstances(const CEntitySet& instances);
  void Reset();

  int GetKindCount() const { return full_count_ ? kKindCount : kPartialKindCount; }
  /// Translated; empty for a kind that is not offered.
  quillo_ustring GetKindName(int kind) const;
  /// 0 for a kind that is not offered.
  int32_t GetCount(int kind, bool include_nested) const;

  /// The definitions met, ordered by name; of two with one name only the first met is listed.
  int GetDefinitionRecordCount() const { return static_cast<int>(records_.size()); }
  /// Empty beyond the end.
  quillo_ustring GetDefinitionName(int index) const;
  /// How often the definition is placed; 0 beyond the end.
  int32_t GetDefinitionCount(int index, bool include_nested) const;

 private:
  struct DefinitionRecord {
    quillo_ustring name;
    uint32_t placements = 0;
    uint32_t nested_placements = 0;
  };
  struct Walk;

  void CountRoots(const std::vector<const CComponent*>& roots);
  void CountModelWide();
  void CountClassifications();
  DefinitionRecord* FindOrAddRecord(const CComponentDefinition& definition);

  CComponent* component_ = nullptr;
  bool full_count_ = true;
  std::vector<std::unique_ptr<DefinitionRecord>> records_;
  /// Null for a definition whose name another record already has.
  EntityMap<const CComponentDefinition, DefinitionRecord*> record_of_;
  std::array<uint32_t, kKindCount> counts_{};
  std::array<uint32_t, kElementKindCount> nested_counts_{};
};
