/*
 * Checks how a model finds the component being edited and the section planes in force. Tests nest
 * definitions by placing instances in one another and push those instances onto the active path,
 * outermost first; the last entry decides what is edited. Active planes are gathered from the root
 * and from definitions that are placed, and can be replaced as a set. The visiting of active
 * components combines both, following the path and depending on the display of section cuts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/group.h"
#include "model/document/brixelon_model.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/section_plane.h"
#include "tests/support/model/model_test.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class ActivePath : public ModelTest {
 protected:
  /// An instance of the definition (a group of a group definition), placed in the component.
  static CComponentInstance* Place(CComponentDefinition& definition, CComponent& in) {
    CComponentInstance* instance = definition.CreateInstance();
    // The component takes over the instance; the pointer handed back is for pushing onto the path
    // and for comparing.
    in.AddElement(instance);
    return instance;
  }

  CSectionPlane* AddActivePlane(CComponent& in) {
    auto* plane = new CSectionPlane;
    // The plane becomes a member of the component before it is made its active one, and it belongs
    // to the component from then on.
    in.AddElement(plane);
    in.SetActiveSectionPlane(plane);
    return plane;
  }

  CComponent& root = *model.GetRootComponent();
};

TEST_F(ActivePath, TheEditedComponentIsThatOfTheInnermostInstanceElseTheRoot) {
  EXPECT_EQ(model.GetActiveEntities(), &root);
  EXPECT_EQ(model.GetActivePathInstance(), nullptr);

  CComponentDefinition& table = *model.CreateComponentDefinition(u"Table");
  CComponentDefinition& legs = *model.CreateComponentDefinition(u"Legs", DefinitionKind::kGroup);
  CComponentInstance* instance = Place(table, root);
  CComponentInstance* group = Place(legs, table);
  EXPECT_EQ(group->GetType(), EntityType::kGroup);
  // The order matters: the group lies inside the table, so the table's instance has to be on the
  // path first.
  model.PushActivePath(instance);
  model.PushActivePath(group);
  EXPECT_EQ(model.GetActivePathInstance(), group);
  EXPECT_EQ(model.GetActiveEntities(), &legs);
  EXPECT_TRUE(model.IsOnActivePath(&table));
  EXPECT_TRUE(model.IsOnActivePath(&legs));
  EXPECT_FALSE(model.IsOnActivePath(model.CreateComponentDefinition(u"Elsewhere")));

  // The last entry alone is looked at. A plane there gives no instance and sends editing back to
  // the root, although two instances are still below it on the path.
  model.PushActivePath(new CSectionPlane);
  EXPECT_EQ(model.GetActivePathInstance(), nullptr) << "a plane is no instance";
  EXPECT_EQ(model.GetActiveEntities(), &root);
  // This plane was added to no component, so the test frees it. It is reached through the path and
  // therefore has to be fetched before the path is cleared.
  CEntity::Destroy(model.GetActivePath().Back());
  model.ClearActivePath();
  EXPECT_TRUE(model.GetActivePath().IsEmpty());
}

TEST_F(ActivePath, TheActivePlanesAreThoseOfTheRootAndOfThePlacedDefinitions) {
  CComponentDefinition& placed = *model.CreateComponentDefinition(u"Placed");
  CComponentDefinition& unplaced = *model.CreateComponentDefinition(u"Unplaced");
  Place(placed, root);
  CSectionPlane* in_root = AddActivePlane(root);
  CSectionPlane* in_placed = AddActivePlane(placed);
  // Has an active plane as well, but no instance places its definition, so the plane must not show
  // up in the list.
  AddActivePlane(unplaced);
  EXPECT_THAT(model.CollectActiveSectionPlanes(), ElementsAre(in_root, in_placed));

  model.ApplyActiveSectionPlanes({});
  EXPECT_THAT(model.CollectActiveSectionPlanes(), IsEmpty());
  // The given planes replace the whole active set: the plane in the placed definition comes on
  // again and the root is left without one.
  model.ApplyActiveSectionPlanes({in_placed});
  EXPECT_THAT(model.CollectActiveSectionPlanes(), ElementsAre(in_placed));
  EXPECT_EQ(model.GetActiveSectionPlane(), nullptr) << "the root has none now";
  model.SetActiveSectionPlane(in_root);
  EXPECT_EQ(model.GetActiveSectionPlane(), in_root);
}

TEST_F(ActivePath, ADefinitionPlacedBeyondThirtyTwoBitsOfPlacementsKeepsItsPlane) {
  // Each level holds two instances of the one below, so the deepest is placed 2^31 and then 2^32 times.
  for (const int levels : {31, 32}) {
    CBrixelonModel& fresh = model;
    std::vector<CComponentDefinition*> nest;
    for (int level = 0; level <= levels; ++level) {
      // Both rounds share one model, so the names carry the round: 3100 to 3131 in the first and
      // 3200 to 3232 in the second.
      nest.push_back(fresh.CreateComponentDefinition(quillo_ustring(std::to_string(levels * 100 + level))));
    }
    for (int level = 0; level < levels; ++level) {
      // Two instances on each level double the number of placements: the top is placed once, the
      // one below it twice, and the deepest 2^levels times.
      Place(*nest[level], *nest[level + 1]);
      Place(*nest[level], *nest[level + 1]);
    }
    Place(*nest[levels], root);
    CSectionPlane* deepest = AddActivePlane(*nest[0]);
    // A placement count held in 32 bits would turn negative at 2^31 if signed and wrap to 0 at
    // 2^32, and the definition would then pass for unplaced.
    EXPECT_THAT(fresh.CollectActiveSectionPlanes(), ElementsAre(deepest)) << levels;
    // Also clears the ground for the second round, whose list must hold its own plane alone.
    fresh.ApplyActiveSectionPlanes({});
    EXPECT_THAT(fresh.CollectActiveSectionPlanes(), IsEmpty()) << levels;
  }
}

TEST_F(ActivePath, TheActiveComponentsAreVisitedOutermostFirstOnlyWhileCutsAreShown) {
  CComponentDefinition& table = *model.CreateComponentDefinition(u"Table");
  CComponentDefinition& drawer = *model.CreateComponentDefinition(u"Drawer");
  CComponentInstance* outer = Place(table, root);
  CComponentInstance* inner = Place(drawer, table);
  CSectionPlane* in_root = AddActivePlane(root);
  CSectionPlane* in_table = AddActivePlane(table);
  CSectionPlane* in_drawer = AddActivePlane(drawer);
  model.PushActivePath(outer);
  model.PushActivePath(inner);

  // Runs both forms of the visit, the one that is handed the plane and the one that takes no
  // argument, and demands that they make the same number of calls.
  const auto visited = [&](bool include_edited) {
    std::vector<CSectionPlane*> planes;
    model.ForEachActiveComponent([&](CSectionPlane& plane) { planes.push_back(&plane); }, include_edited);
    int marks = 0;
    model.ForEachActiveComponent([&] { ++marks; }, include_edited);
    EXPECT_EQ(marks, static_cast<int>(planes.size()));
    return planes;
  };
  model.GetRenderingOptions()->SetDisplaySectionCuts(true);
  // The drawer is the innermost on the path and so the edited component; its plane is left out
  // unless asked for.
  EXPECT_THAT(visited(false), ElementsAre(in_root, in_table));
  EXPECT_THAT(visited(true), ElementsAre(in_root, in_table, in_drawer));
  // With section cuts off, nothing is visited, even with the edited component included.
  model.GetRenderingOptions()->SetDisplaySectionCuts(false);
  EXPECT_THAT(visited(true), IsEmpty());
}

}  // namespace
