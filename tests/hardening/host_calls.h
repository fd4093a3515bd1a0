#pragma once

// What the trials of whole call sequences share: reading texts, lists and the contents of a model through the
// interface alone, as a host does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "brixelon/brixelon.h"

namespace host_calls {

/// The root entity list of the model.
inline BXEntitiesHandle RootOf(BXModelHandle model) {
  BXEntitiesHandle entities = nullptr;
  EXPECT_EQ(BXModelGetEntities(model, &entities), BX_RESULT_SUCCESS);
  return entities;
}

/// The string's text; the string is released.
inline std::string TextOf(BXStringHandle& string) {
  uint32_t length = 0;
  BXStringGetUTF8Length(string, &length);
  std::string text(length + 1, '\0');
  uint32_t count = 0;
  BXStringGetUTF8(string, length + 1, text.data(), &count);
  text.resize(length);
  BXStringRelease(&string);
  return text;
}

/// Everything that a counter and a getter of the same owner give, the getter called with the counter's count.
template <typename Handle, typename Owner, typename GetCount, typename GetList>
std::vector<Handle> ListOf(Owner owner, GetCount get_count, GetList get_list) {
  uint32_t count = 0;
  get_count(owner, &count);
  std::vector<Handle> handles(count);
  if (count > 0) get_list(owner, count, handles.data(), &count);
  handles.resize(count);
  return handles;
}

inline std::vector<BXFaceHandle> FacesOf(BXEntitiesHandle entities) {
  return ListOf<BXFaceHandle>(entities, BXEntitiesGetNumFaces, BXEntitiesGetFaces);
}

inline std::vector<BXEdgeHandle> EdgesOf(BXEntitiesHandle entities, bool standalone_only = false) {
  uint32_t count = 0;
  BXEntitiesGetNumEdges(entities, standalone_only, &count);
  std::vector<BXEdgeHandle> edges(count);
  if (count > 0) BXEntitiesGetEdges(entities, standalone_only, count, edges.data(), &count);
  edges.resize(count);
  return edges;
}

/// What a model holds, as a host can see it, in an order that does not depend on the order of the lists.
struct Census {
  BXModelStatistics statistics{};
  std::vector<std::string> materials;
  std::vector<std::string> layers;
  /// Each dictionary of the root with its number of keys.
  std::vector<std::pair<std::string, uint32_t>> dictionaries;

  bool operator==(const Census& other) const {
    const auto& a = statistics;
    const auto& b = other.statistics;
    return std::tie(a.edges, a.faces, a.component_instances, a.groups, a.images, a.component_definitions, a.layers,
                    a.materials, materials, layers, dictionaries) ==
           std::tie(b.edges, b.faces, b.component_instances, b.groups, b.images, b.component_definitions, b.layers,
                    b.materials, other.materials, other.layers, other.dictionaries);
  }
};

inline void PrintTo(const Census& census, std::ostream* out) {
  const auto& s = census.statistics;
  *out << "edges " << s.edges << ", faces " << s.faces << ", instances " << s.component_instances << ", groups "
       << s.groups << ", definitions " << s.component_definitions << ", layers " << s.layers << ", materials "
       << s.materials << ", " << census.materials.size() << " material names, " << census.layers.size()
       << " layer names, " << census.dictionaries.size() << " dictionaries";
}

/// A new string, for a getter that fills one.
inline BXStringHandle NewString() {
  BXStringHandle string = nullptr;
  BXStringCreate(&string);
  return string;
}

inline Census CensusOf(BXModelHandle model) {
  Census census;
  EXPECT_EQ(BXModelGetStatistics(model, &census.statistics), BX_RESULT_SUCCESS);
  for (BXMaterialHandle material : ListOf<BXMaterialHandle>(model, BXModelGetNumMaterials, BXModelGetMaterials)) {
    BXStringHandle name = NewString();
    BXMaterialGetName(material, &name);
    census.materials.push_back(TextOf(name));
  }
  for (BXLayerHandle layer : ListOf<BXLayerHandle>(model, BXModelGetNumLayers, BXModelGetLayers)) {
    BXStringHandle name = NewString();
    BXLayerGetName(layer, &name);
    census.layers.push_back(TextOf(name));
  }
  for (BXAttributeDictionaryHandle dictionary : ListOf<BXAttributeDictionaryHandle>(
           model, BXModelGetNumAttributeDictionaries, BXModelGetAttributeDictionaries)) {
    BXStringHandle name = NewString();
    BXAttributeDictionaryGetName(dictionary, &name);
    uint32_t keys = 0;
    BXAttributeDictionaryGetNumKeys(dictionary, &keys);
    census.dictionaries.emplace_back(TextOf(name), keys);
  }
  std::sort(census.materials.begin(), census.materials.end());
  std::sort(census.layers.begin(), census.layers.end());
  std::sort(census.dictionaries.begin(), census.dictionaries.end());
  return census;
}

}  // namespace host_calls
