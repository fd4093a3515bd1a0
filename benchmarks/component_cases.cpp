// Groups, instances and definitions nested in definitions.

#include <vector>

#include "benchmarks/model_cycle.h"

namespace bench {

namespace {

// The braces zero every value first, so only the diagonal of ones and the offset need setting. The
// offset goes in places 12 to 14, as in a matrix stored column by column.
BXTransformation Translation(double x, double y, double z) {
  BXTransformation t{};
  t.values[0] = t.values[5] = t.values[10] = t.values[15] = 1;
  t.values[12] = x, t.values[13] = y, t.values[14] = z;
  return t;
}

// The legs are 5 long and the callers space their triangles 10 apart, so neighbours in a grid
// never touch or share an edge.
void AddTriangle(BXEntitiesHandle entities, double x, double y) {
  const BXPoint3d corners[] = {{x, y, 0}, {x + 5, y, 0}, {x, y + 5, 0}};
  BXFaceHandle face = nullptr;
  Ok(BXFaceCreateSimple(&face, corners, 3));
  Ok(BXEntitiesAddFaces(entities, 1, &face));
}

/// A new definition of the model, named for its index.
BXComponentDefinitionHandle AddDefinition(BXModelHandle model, uint32_t index) {
  BXComponentDefinitionHandle definition = nullptr;
  Ok(BXComponentDefinitionCreate(&definition));
  Ok(BXComponentDefinitionSetName(definition, ("part " + std::to_string(index)).c_str()));
  // The definition joins the model while it is still empty; the callers fill it afterwards through
  // the same handle.
  Ok(BXModelAddComponentDefinitions(model, 1, &definition));
  return definition;
}

BXEntitiesHandle DefinitionEntities(BXComponentDefinitionHandle definition) {
  BXEntitiesHandle entities = nullptr;
  Ok(BXComponentDefinitionGetEntities(definition, &entities));
  return entities;
}

void PlaceInstance(BXEntitiesHandle entities, BXComponentDefinitionHandle definition, const BXTransformation& at) {
  BXComponentInstanceHandle instance = nullptr;
  Ok(BXComponentDefinitionCreateInstance(definition, &instance));
  Ok(BXComponentInstanceSetTransform(instance, &at));
  Ok(BXEntitiesAddInstance(entities, instance, nullptr));
}

/// Groups side by side, each holding one triangle.
void ManyGroups(BXModelHandle model, uint32_t groups) {
  const BXEntitiesHandle root = EntitiesOf(model);
  for (uint32_t g = 0; g < groups; ++g) {
    BXGroupHandle group = nullptr;
    Ok(BXGroupCreate(&group));
    // The group joins the model before its entities are fetched, so the triangle is added to a
    // group already in place.
    Ok(BXEntitiesAddGroup(root, group));
    BXEntitiesHandle entities = nullptr;
    Ok(BXGroupGetEntities(group, &entities));
    // Rows hold 1000 groups: g = 2345 gives column 345 and row 2, so its triangle starts at (3450,
    // 20).
    const uint32_t column = g % 1000, row = g / 1000;
    AddTriangle(entities, 10.0 * column, 10.0 * row);
  }
}

/// One definition of one triangle, placed again and again.
void ManyInstances(BXModelHandle model, uint32_t instances) {
  const BXComponentDefinitionHandle definition = AddDefinition(model, 0);
  AddTriangle(DefinitionEntities(definition), 0, 0);
  const BXEntitiesHandle root = EntitiesOf(model);
  for (uint32_t i = 0; i < instances; ++i) {
    const uint32_t column = i % 1000, row = i / 1000;
    PlaceInstance(root, definition, Translation(10.0 * column, 10.0 * row, 0));
  }
}

/// Each definition holds two instances of the one before it, so the model's paths double with every level.
void NestedDefinitions(BXModelHandle model, uint32_t levels) {
  BXComponentDefinitionHandle inner = AddDefinition(model, 0);
  AddTriangle(DefinitionEntities(inner), 0, 0);
  // Level 0 is the triangle's own definition, so 200 levels make definitions 0 to 199, and 0 or 1
  // levels both make just one.
  for (uint32_t level = 1; level < levels; ++level) {
    const BXComponentDefinitionHandle outer = AddDefinition(model, level);
    PlaceInstance(DefinitionEntities(outer), inner, Translation(0, 0, 0));
    // The offset keeps the two copies apart. Definition k reaches the triangle by 2^k paths, 8 at
    // level 3, while the definitions and instances stored grow only linearly.
    PlaceInstance(DefinitionEntities(outer), inner, Translation(10, 0, 1));
    inner = outer;
  }
  // Only the outermost definition is placed in the model itself; the others are reached through
  // it.
  PlaceInstance(EntitiesOf(model), inner, Translation(0, 0, 0));
}

constexpr Case kCases[] = {
    {"groups", 100'000, ManyGroups},
    {"instances-of-one-definition", 100'000, ManyInstances},
    {"nested-definitions", 200, NestedDefinitions},
};

}  // namespace

std::span<const Case> ComponentCases() { return kCases; }

}  // namespace bench
