/*
 * Checks the C interface of component definitions in two settings: alone, outside any model, and
 * held by one. The first fixture creates a single definition and releases it itself; its tests
 * cover refused arguments, starting values and setters read back through getters. The second
 * initialises the library and creates a model, and undoes both in reverse; its tests add
 * definitions, give them faces, instances or names, and follow the effect into bounding boxes,
 * names, openings and saved files. Helpers that return a value report with EXPECT and carry on, so
 * a failed call shows up in the caller's comparisons as well.
 */
#include "brixelon/component_definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/group.h"
#include "brixelon/library.h"
#include "brixelon/model.h"
#include "brixelon/opening.h"
#include "tests/bxapi/component_family_support.h"
#include "tests/bxapi/read_back.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

using component_family::ExpectRefused;

/// A new definition outside any model, released at the end.
class DefinitionFamily : public testing::Test {
 protected:
  // EXPECT is used because gtest's ASSERT returns from the function, which a constructor cannot
  // do. A failed creation is therefore reported and the test body still runs.
  DefinitionFamily() { EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS); }
  // The definition never joins a model in these tests, so the fixture remains its owner and must
  // release it.
  ~DefinitionFamily() override { EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS); }

  // Reads the behaviour into a record filled with values that a new definition does not have, such
  // as a snap of -1 where 0 is expected, so that a field the getter failed to write would show up
  // in the comparisons.
  BXComponentBehavior Behavior() {
    BXComponentBehavior behavior{-1, true, true, true};
    EXPECT_EQ(BXComponentDefinitionGetBehavior(definition, &behavior), BX_RESULT_SUCCESS);
    return behavior;
  }

  // Must be null before the constructor's body runs: creation refuses a handle that is already
  // set.
  BXComponentDefinitionHandle definition = nullptr;
};

// Where a row passes two nulls, the expected result shows which argument is checked first. SetName
// with neither definition nor name gives the invalid object result, so the handle is looked at
// before the text. The outputs hold marker values, and the checks after the table prove that no
// refused call wrote to them.
TEST_F(DefinitionFamily, NullArgumentsAreRefusedInOrderAndOutputsAreLeft) {
  TextOutput text;
  // A text getter writes into a string that the caller has already created. A valid address that
  // holds a null string handle is thus a different error from a null address, and the two have
  // separate results.
  BXStringHandle uncreated = nullptr;
  BXComponentDefinitionHandle none = nullptr;
  // A copy of the fixture's handle, so that a creation which wrongly overwrote it would not lose
  // the definition that the destructor has to release.
  BXComponentDefinitionHandle set = definition;
  BXEntitiesHandle entities = nullptr;
  BXComponentInstanceHandle instance = nullptr;
  // The snap of 7 is only a marker here; the getter calls that receive this record are all
  // refused.
  BXComponentBehavior behavior{7, true, true, true};
  bool flag = false;
  BXLoadTime time{};
  time.daylight_saving = 7;
  uint32_t count = 7;
  BXOpeningHandle openings[1] = {nullptr};
  BXPoint3d point{1, 2, 3};
  BXComponentType type = BX_COMPONENT_TYPE_GROUP;
  // These three handles are the address of a local counter and point at no real object. They serve
  // only to be non-null, and the library must refuse the call for its other, null argument before
  // it reads through them.
  const auto schema = reinterpret_cast<BXSchemaHandle>(&count);
  const auto schema_type = reinterpret_cast<BXSchemaTypeHandle>(&count);
  const auto axes = reinterpret_cast<BXAxesHandle>(&count);
  // The calls run in the order of the table, while the locals that they capture by reference are
  // still alive. SetInsertPoint stands out: its point is an input, yet a null one gives the null
  // output result, where the other setters with a null record or text give the null input result.
  ExpectRefused({
      {"Create, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentDefinitionCreate(nullptr); }},
      {"Create, set", BX_RESULT_OUTPUT_ALREADY_SET, [&] { return BXComponentDefinitionCreate(&set); }},
      {"Release, address", BX_RESULT_NULL_INPUT, [&] { return BXComponentDefinitionRelease(nullptr); }},
      {"Release, handle", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentDefinitionRelease(&none); }},
      {"SetName, definition", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentDefinitionSetName(nullptr, nullptr); }},
      {"SetName, name", BX_RESULT_NULL_INPUT, [&] { return BXComponentDefinitionSetName(definition, nullptr); }},
      {"GetName, definition", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentDefinitionGetName(nullptr, nullptr); }},
      {"GetName, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentDefinitionGetName(definition, nullptr); }},
      {"GetName, uncreated", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXComponentDefinitionGetName(definition, &uncreated); }},
      {"SetDescription, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionSetDescription(nullptr, nullptr); }},
      {"SetDescription, text", BX_RESULT_NULL_INPUT,
       [&] { return BXComponentDefinitionSetDescription(definition, nullptr); }},
      {"GetDescription, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetDescription(nullptr, text.get()); }},
      {"GetDescription, uncreated", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXComponentDefinitionGetDescription(definition, &uncreated); }},
      {"GetGuid, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetGuid(nullptr, text.get()); }},
      {"GetGuid, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentDefinitionGetGuid(definition, nullptr); }},
      {"GetEntities, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetEntities(nullptr, &entities); }},
      {"GetEntities, out", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionGetEntities(definition, nullptr); }},
      {"CreateInstance, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionCreateInstance(nullptr, &instance); }},
      {"CreateInstance, out", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionCreateInstance(definition, nullptr); }},
      {"GetBehavior, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetBehavior(nullptr, &behavior); }},
      {"GetBehavior, out", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionGetBehavior(definition, nullptr); }},
      {"SetBehavior, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionSetBehavior(nullptr, nullptr); }},
      {"SetBehavior, record", BX_RESULT_NULL_INPUT,
       [&] { return BXComponentDefinitionSetBehavior(definition, nullptr); }},
      {"ApplySchemaType, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionApplySchemaType(nullptr, schema, schema_type); }},
      {"ApplySchemaType, schema", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionApplySchemaType(definition, nullptr, schema_type); }},
      {"ApplySchemaType, type", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionApplySchemaType(definition, schema, nullptr); }},
      {"IsInternal, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionIsInternal(nullptr, &flag); }},
      {"IsInternal, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentDefinitionIsInternal(definition, nullptr); }},
      {"GetPath, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetPath(nullptr, text.get()); }},
      {"GetPath, uncreated", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXComponentDefinitionGetPath(definition, &uncreated); }},
      {"GetLoadTime, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetLoadTime(nullptr, &time); }},
      {"GetLoadTime, out", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionGetLoadTime(definition, nullptr); }},
      {"GetNumOpenings, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetNumOpenings(nullptr, &count); }},
      {"GetNumOpenings, out", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionGetNumOpenings(definition, nullptr); }},
      {"GetOpenings, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetOpenings(nullptr, 1, openings, &count); }},
      {"GetOpenings, array", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionGetOpenings(definition, 1, nullptr, &count); }},
      {"GetOpenings, count", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionGetOpenings(definition, 1, openings, nullptr); }},
      {"GetInsertPoint, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionGetInsertPoint(nullptr, &point); }},
      {"GetInsertPoint, out", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionGetInsertPoint(definition, nullptr); }},
      {"SetInsertPoint, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionSetInsertPoint(nullptr, &point); }},
      {"SetInsertPoint, point gives 3", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentDefinitionSetInsertPoint(definition, nullptr); }},
      {"GetType, definition", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentDefinitionGetType(nullptr, &type); }},
      {"GetType, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentDefinitionGetType(definition, nullptr); }},
      {"OrientFaces, definition", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentDefinitionOrientFacesConsistently(nullptr); }},
      {"SetAxes, definition", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentDefinitionSetAxes(nullptr, axes); }},
      {"SetAxes, axes", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentDefinitionSetAxes(definition, nullptr); }},
  });
  // The refused creation must leave the handle as it was, neither cleared nor replaced by a new
  // definition.
  EXPECT_EQ(set, definition);
  EXPECT_EQ(text.Text(), "");
  EXPECT_EQ(entities, nullptr);
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(behavior.snap_to, 7);
  EXPECT_FALSE(flag);
  EXPECT_EQ(time.daylight_saving, 7);
  // The counter was offered to both opening calls and also lies behind the invented schema and
  // axes handles, so a write through one of those would be noticed here too.
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(point.z, 3);
  EXPECT_EQ(type, BX_COMPONENT_TYPE_GROUP);
}

// Fixes the starting state that the other tests build on. Each output begins with a value other
// than the expected one, such as a count of 7 where 0 must come back, so that a getter which
// succeeds without writing fails the test.
TEST_F(DefinitionFamily, ANewDefinitionIsAnInternalComponentStampedNow) {
  TextOutput name;
  ASSERT_EQ(BXComponentDefinitionGetName(definition, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Component");
  // A second definition exists beside the first to show that the default name is shared freely
  // while neither is in a model. Numbering begins when a definition joins one.
  BXComponentDefinitionHandle second = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&second), BX_RESULT_SUCCESS);
  TextOutput second_name;
  ASSERT_EQ(BXComponentDefinitionGetName(second, second_name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(second_name.Text(), "Component") << "not made unique outside a model";
  EXPECT_EQ(BXComponentDefinitionRelease(&second), BX_RESULT_SUCCESS);

  // Starts as the group type, so that the normal type can only come from the getter.
  BXComponentType type = BX_COMPONENT_TYPE_GROUP;
  ASSERT_EQ(BXComponentDefinitionGetType(definition, &type), BX_RESULT_SUCCESS);
  EXPECT_EQ(type, BX_COMPONENT_TYPE_NORMAL);
  bool internal = false;
  ASSERT_EQ(BXComponentDefinitionIsInternal(definition, &internal), BX_RESULT_SUCCESS);
  EXPECT_TRUE(internal);
  TextOutput path;
  ASSERT_EQ(BXComponentDefinitionGetPath(definition, path.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(path.Text(), "");
  uint32_t count = 7;
  ASSERT_EQ(BXComponentDefinitionGetNumOpenings(definition, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);

  // The load time is in local time, as localtime_r gives it. Only the year and the day of the year
  // are compared, not the hour, minute or second, because the clock moves on between the creation
  // and this reading.
  const std::time_t now = std::time(nullptr);
  std::tm expected{};
  localtime_r(&now, &expected);
  BXLoadTime time{};
  ASSERT_EQ(BXComponentDefinitionGetLoadTime(definition, &time), BX_RESULT_SUCCESS);
  EXPECT_EQ(time.years_since_1900, expected.tm_year);
  EXPECT_EQ(time.day_of_year, expected.tm_yday);
  // Nine integers of four bytes make 36. The record crosses a C interface, so an added field or a
  // changed width must stop the build and not shift what callers read.
  static_assert(sizeof(BXLoadTime) == 36, "nine 32-bit integers");

  // The entity list of a definition is the same address under another handle type. It has no life
  // of its own: it is not released separately and is gone once the definition is.
  BXEntitiesHandle entities = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(definition, &entities), BX_RESULT_SUCCESS);
  EXPECT_EQ(static_cast<void*>(entities), static_cast<void*>(definition));
  // The conversions to the more general handle types and back must give the same handle, so that a
  // caller can pass a definition as an entity or drawing element and recover it.
  EXPECT_EQ(BXComponentDefinitionFromEntity(BXComponentDefinitionToEntity(definition)), definition);
  EXPECT_EQ(BXComponentDefinitionFromDrawingElement(BXComponentDefinitionToDrawingElement(definition)), definition);
}

// The spaces around the name are part of the test. A definition keeps them, whereas an instance
// given a name with such spaces has them trimmed.
TEST_F(DefinitionFamily, NameAndDescriptionReadBack) {
  ASSERT_EQ(BXComponentDefinitionSetName(definition, " Window "), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionSetDescription(definition, "A sash window"), BX_RESULT_SUCCESS);
  TextOutput name;
  TextOutput description;
  ASSERT_EQ(BXComponentDefinitionGetName(definition, name.get()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionGetDescription(definition, description.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), " Window ") << "definition names are kept as they stand";
  EXPECT_EQ(description.Text(), "A sash window");
  TextOutput guid;
  ASSERT_EQ(BXComponentDefinitionGetGuid(definition, guid.get()), BX_RESULT_SUCCESS);
  // The identifier reads back in a short form of 22 characters, not in the usual one of 36 with
  // hyphens.
  EXPECT_EQ(guid.Text().size(), 22u);
}

// Takes the snap through 0, 3, 7 and 0 again. 3 is stored, 7 is not a kind that the library knows
// and leaves the 3 in place, and 0 is a real value that switches snapping off.
TEST_F(DefinitionFamily, BehaviourSnapsByKindAndAnUnknownSnapKeepsTheKindItHad) {
  EXPECT_EQ(Behavior().snap_to, 0);
  const BXComponentBehavior cutting{3, true, true, false};
  ASSERT_EQ(BXComponentDefinitionSetBehavior(definition, &cutting), BX_RESULT_SUCCESS);
  BXComponentBehavior read = Behavior();
  EXPECT_EQ(read.snap_to, 3);
  EXPECT_TRUE(read.cuts_opening);
  EXPECT_TRUE(read.always_faces_camera);
  EXPECT_FALSE(read.extra_flag);
  // The call still succeeds with an unknown snap, and the flags beside it are taken. The flags
  // here are the opposite of the stored ones, which proves that only the snap was passed over and
  // not the whole record.
  const BXComponentBehavior unknown{7, false, false, true};
  ASSERT_EQ(BXComponentDefinitionSetBehavior(definition, &unknown), BX_RESULT_SUCCESS);
  read = Behavior();
  EXPECT_EQ(read.snap_to, 3);
  EXPECT_FALSE(read.cuts_opening);
  EXPECT_TRUE(read.extra_flag);
  // Here 0 replaces the stored 3, which separates turning the snap off from giving a value that is
  // ignored.
  const BXComponentBehavior off{0, false, false, false};
  ASSERT_EQ(BXComponentDefinitionSetBehavior(definition, &off), BX_RESULT_SUCCESS);
  EXPECT_EQ(Behavior().snap_to, 0);
}

// The same setter is used twice, before and after the definition snaps. Without snapping the
// height of 3 is kept; with it the point {4, 5, 6} is stored with its x of 4 and a z of 0.
TEST_F(DefinitionFamily, TheInsertionPointDropsToTheGluePlaneWhenTheDefinitionSnaps) {
  const BXPoint3d point{1, 2, 3};
  ASSERT_EQ(BXComponentDefinitionSetInsertPoint(definition, &point), BX_RESULT_SUCCESS);
  BXPoint3d read{};
  ASSERT_EQ(BXComponentDefinitionGetInsertPoint(definition, &read), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.z, 3);
  // The behaviour has to be set before the second point, because the test covers the drop that
  // happens while a point is being set. It does not look at what becomes of a point stored
  // earlier.
  const BXComponentBehavior snapping{1, false, false, false};
  ASSERT_EQ(BXComponentDefinitionSetBehavior(definition, &snapping), BX_RESULT_SUCCESS);
  const BXPoint3d raised{4, 5, 6};
  ASSERT_EQ(BXComponentDefinitionSetInsertPoint(definition, &raised), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionGetInsertPoint(definition, &read), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.x, 4);
  EXPECT_EQ(read.z, 0);
}

}  // namespace

namespace {

/// A model, current, with the library initialised.
class DefinitionInModel : public testing::Test {
 protected:
  // The library is initialised before the model is created, and the destructor goes the other way
  // round: the model is released while the library is still up.
  DefinitionInModel() {
    BXInitialize();
    EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  }
  ~DefinitionInModel() override {
    BXModelRelease(&model);
    BXTerminate();
  }

  // Creates a definition and hands it to the model, which holds it from then on, so callers do not
  // release it unless the release is what they test. Joining may change the name: a second
  // definition made this way comes back as "Component1".
  BXComponentDefinitionHandle Added() {
    BXComponentDefinitionHandle definition = nullptr;
    EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
    return definition;
  }

  BXModelHandle model = nullptr;
};

// The returned handle is borrowed from the definition and must not be used after that definition
// is released. If the getter fails, the failure is recorded and null is returned.
BXEntitiesHandle EntitiesOf(BXComponentDefinitionHandle definition) {
  BXEntitiesHandle entities = nullptr;
  EXPECT_EQ(BXComponentDefinitionGetEntities(definition, &entities), BX_RESULT_SUCCESS);
  return entities;
}

/// Adds a unit square at height z to the list.
void AddSquareAt(BXEntitiesHandle entities, double z) {
  const BXPoint3d corners[4] = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  // The list takes the face over, which is why the handle is neither returned nor released here.
  ASSERT_EQ(BXEntitiesAddFaces(entities, 1, &face), BX_RESULT_SUCCESS);
}

// Places the definition without setting a transformation, so its geometry keeps its own
// coordinates: a square at height 100 in the definition also reaches 100 in the list that receives
// the instance.
void Place(BXComponentDefinitionHandle definition, BXEntitiesHandle entities) {
  BXComponentInstanceHandle instance = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddInstance(entities, instance, nullptr), BX_RESULT_SUCCESS);
}

// An empty list gives a box whose minimum lies above its maximum, so callers can tell "nothing
// there" from a flat box.
BXBoundingBox3d BoxOf(BXEntitiesHandle entities) {
  BXBoundingBox3d box{};
  EXPECT_EQ(BXEntitiesGetBoundingBox(entities, &box), BX_RESULT_SUCCESS);
  return box;
}

// The boxes are kept once read. A released definition leaves its instances with nothing to place, and the lists that
// placed them, and those that place these, forget its elements: at once, through later edits, and in new instances.
TEST_F(DefinitionInModel, AReleasedDefinitionLeavesTheBoxesOfTheListsThatPlacedIt) {
  // The square at 100 reaches the root by two ways, directly and through the holder, while the
  // root's own square lies at 0. Both ways must be forgotten when the definition goes.
  BXEntitiesHandle root = nullptr;
  ASSERT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
  BXComponentDefinitionHandle high = Added();
  const BXComponentDefinitionHandle holder = Added();
  AddSquareAt(EntitiesOf(high), 100);
  AddSquareAt(root, 0);
  Place(high, root);
  Place(high, EntitiesOf(holder));
  Place(holder, root);
  // These two readings are part of the set-up as well as checks. They make the library keep the
  // boxes, and without them the later ones could be computed afresh and a stale box would go
  // unnoticed.
  EXPECT_EQ(BoxOf(root).max_point.z, 100);
  EXPECT_EQ(BoxOf(EntitiesOf(holder)).max_point.z, 100);

  // With the high square gone from both ways, the root falls from 100 to its own square at 0.
  ASSERT_EQ(BXComponentDefinitionRelease(&high), BX_RESULT_SUCCESS);
  EXPECT_EQ(BoxOf(root).max_point.z, 0);
  // The holder still has its instance, but that instance places nothing, so the box must be the
  // inverted one of an empty list and not a flat box at some height.
  const BXBoundingBox3d emptied = BoxOf(EntitiesOf(holder));
  EXPECT_GT(emptied.min_point.z, emptied.max_point.z) << "the holder places nothing any more";
  // An edit after the release must extend the corrected box. The maximum becomes 1; a leftover of
  // the old box would bring back 100.
  AddSquareAt(root, 1);
  EXPECT_EQ(BoxOf(root).max_point.z, 1);
  // The outer definition gets the emptied holder and a square at -1. Its maximum must be exactly
  // -1: counting the holder as a point at the origin would give 0, and a stale box would give 100.
  // The root then stays at 1.
  const BXComponentDefinitionHandle outer = Added();
  Place(holder, EntitiesOf(outer));
  AddSquareAt(EntitiesOf(outer), -1);
  Place(outer, root);
  EXPECT_EQ(BoxOf(EntitiesOf(outer)).max_point.z, -1);
  EXPECT_EQ(BoxOf(root).max_point.z, 1);
}

// The first definition finds its default name free and keeps it. Only the one that joins later is
// renamed, so a handle's name should be read after the join and not before it.
TEST_F(DefinitionInModel, ANewDefinitionIsNamedFreeOfThoseTheModelHolds) {
  const BXComponentDefinitionHandle first = Added();
  const BXComponentDefinitionHandle second = Added();
  TextOutput first_name;
  TextOutput second_name;
  ASSERT_EQ(BXComponentDefinitionGetName(first, first_name.get()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionGetName(second, second_name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(first_name.Text(), "Component");
  // No model is current, so the second is made as "Component" too, and adding it numbers it by the list's count.
  EXPECT_EQ(second_name.Text(), "Component1");
}

// Returns the text by value, so that it can be kept after the local string object is gone.
std::string NameOf(BXComponentDefinitionHandle definition) {
  TextOutput name;
  EXPECT_EQ(BXComponentDefinitionGetName(definition, name.get()), BX_RESULT_SUCCESS);
  return name.Text();
}

// The check of a load names a definition that has none and numbers the later of two whose names differ at most in
// case, among all the model's definitions, a group's too; outside a model any name but the empty one is taken, and the
// join numbers it.
TEST_F(DefinitionInModel, ANameThatTheNextLoadWouldChangeIsRefusedAndTheOthersComeBackFromEverySave) {
  const BXComponentDefinitionHandle door = Added();
  const BXComponentDefinitionHandle other = Added();
  ASSERT_EQ(BXComponentDefinitionSetName(door, "Door"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionSetName(other, "Other"), BX_RESULT_SUCCESS);
  BXGroupHandle group = nullptr;
  ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
  // The group goes into the model's own entity list first, which brings its definition into the
  // model. Only then do the names of the two have to be told apart from those of the ordinary
  // components.
  ASSERT_EQ(BXEntitiesAddGroup(ValueOf<BXEntitiesHandle>(model, BXModelGetEntities), group), BX_RESULT_SUCCESS);
  const auto group_definition = ValueOf<BXComponentDefinitionHandle>(group, BXGroupGetDefinition);
  // The name is read and not written out, since the library chooses it. The same text is later
  // used as a taken name and as the value expected after every load.
  const std::string group_name = NameOf(group_definition);
  // Stays outside the model until the refusals are checked. It meets no other names there, and the
  // empty name is the one that it must still be refused.
  BXComponentDefinitionHandle loose = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&loose), BX_RESULT_SUCCESS);
  ExpectRefused({
      {"empty", BX_RESULT_FAILED, [&] { return BXComponentDefinitionSetName(other, ""); }},
      {"the same name", BX_RESULT_FAILED, [&] { return BXComponentDefinitionSetName(other, "Door"); }},
      {"another case", BX_RESULT_FAILED, [&] { return BXComponentDefinitionSetName(other, "dOOR"); }},
      {"a group's definition", BX_RESULT_FAILED,
       [&] { return BXComponentDefinitionSetName(group_definition, "DOOR"); }},
      {"the group's name", BX_RESULT_FAILED, [&] { return BXComponentDefinitionSetName(door, group_name.c_str()); }},
      {"empty, of no model", BX_RESULT_FAILED, [&] { return BXComponentDefinitionSetName(loose, ""); }},
  });
  // A refused name must leave the old one standing, for an ordinary component and for a group's
  // definition alike.
  EXPECT_EQ(NameOf(other), "Other");
  EXPECT_EQ(NameOf(group_definition), group_name);

  // A definition is not compared with itself, so "Door" may become "DOOR" although the two differ
  // only in case. "Doors" in the next step has one letter more and is free.
  ASSERT_EQ(BXComponentDefinitionSetName(door, "DOOR"), BX_RESULT_SUCCESS) << "its own name in another case";
  ASSERT_EQ(BXComponentDefinitionSetName(other, "Doors"), BX_RESULT_SUCCESS);
  // The name is set before the join on purpose. "door" matches "DOOR" but for its case, and is
  // accepted only because this definition is in no model yet.
  ASSERT_EQ(BXComponentDefinitionSetName(loose, "door"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &loose), BX_RESULT_SUCCESS);
  const std::string joined = NameOf(loose);
  EXPECT_NE(joined, "door") << "the join numbers a taken name";
  // The names are sorted because the test is about which names exist, not in which order a model
  // lists them. The group's definition is not in this list, so three names are expected although
  // the model has four definitions.
  const auto sorted_names = [](BXModelHandle held) {
    std::vector<std::string> read;
    for (BXComponentDefinitionHandle definition : CountedListOf<BXComponentDefinitionHandle>(
             held, BXModelGetNumComponentDefinitions, BXModelGetComponentDefinitions)) {
      read.push_back(NameOf(definition));
    }
    std::sort(read.begin(), read.end());
    return read;
  };
  std::vector<std::string> expected = {"DOOR", "Doors", joined};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_names(model), expected);
  // The callback runs for each version that is written and read back, and compares with the names
  // held before the save. A name that the load had to repair would differ here.
  ForEachVersionReadBack(model, [&](const ScopedModel& read) {
    EXPECT_EQ(sorted_names(read.get()), expected);
    const auto groups = CountedListOf<BXComponentDefinitionHandle>(read.get(), BXModelGetNumGroupDefinitions,
                                                                   BXModelGetGroupDefinitions);
    // This must stop the callback when it fails, since the next line reads the first element.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(NameOf(groups[0]), group_name);
  });
}

// The rectangle measures 2 by 3, which gives an area of 6 to compare with. The same face is asked
// for openings twice, first while the behaviour does not cut and then while it does.
TEST_F(DefinitionInModel, ACuttingRectangleReportsOneOpeningOfItsFourCorners) {
  const BXComponentDefinitionHandle window = Added();
  const BXPoint3d corners[4] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  BXEntitiesHandle entities = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(window, &entities), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddFaces(entities, 1, &face), BX_RESULT_SUCCESS);
  uint32_t count = 7;
  ASSERT_EQ(BXComponentDefinitionGetNumOpenings(window, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u) << "the behaviour does not cut";

  // Sets the snap and the cutting flag together, and no face is changed, so the one opening that
  // follows comes from the behaviour alone.
  const BXComponentBehavior cutting{1, true, false, false};
  ASSERT_EQ(BXComponentDefinitionSetBehavior(window, &cutting), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionGetNumOpenings(window, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  // The opening is an object that the caller owns and has to release, unlike the entity list of a
  // definition.
  BXOpeningHandle opening = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetOpenings(window, 1, &opening, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  uint32_t points = 0;
  ASSERT_EQ(BXOpeningGetNumPoints(opening, &points), BX_RESULT_SUCCESS);
  EXPECT_EQ(points, 4u);
  BXPoint3d read[4] = {};
  // A capacity of 0 is a valid request. It succeeds, and the count reports the points written and
  // not the four that exist.
  ASSERT_EQ(BXOpeningGetPoints(opening, 0, read, &points), BX_RESULT_SUCCESS);
  EXPECT_EQ(points, 0u) << "capacity 0 writes nothing";
  ASSERT_EQ(BXOpeningGetPoints(opening, 4, read, &points), BX_RESULT_SUCCESS);
  // Sums the cross products of neighbouring corners, the modulo joining the last to the first,
  // which gives twice the signed area. For the corners as drawn the terms are 0, 6, 6 and 0, so 12
  // / 2 = 6. The absolute value accepts either direction and any starting corner, while corners in
  // a crossing order fail: {0, 0}, {2, 3}, {2, 0}, {0, 3} sum to 0.
  double area = 0;
  for (int index = 0; index < 4; ++index) {
    const BXPoint3d& a = read[index];
    const BXPoint3d& b = read[(index + 1) % 4];
    area += a.x * b.y - b.x * a.y;
    EXPECT_EQ(a.z, 0);
  }
  EXPECT_NEAR(std::abs(area) / 2, 6, 1e-9);
  // The release clears the handle, so the second one finds null and is refused and does not free
  // the opening twice.
  EXPECT_EQ(BXOpeningRelease(&opening), BX_RESULT_SUCCESS);
  EXPECT_EQ(opening, nullptr);
  EXPECT_EQ(BXOpeningRelease(&opening), BX_RESULT_INVALID_OBJECT);
}

// The insertion point is a field of the definition's record in every version that a save writes; the load keeps it.
TEST_F(DefinitionInModel, TheInsertionPointComesBackFromEverySave) {
  const BXComponentDefinitionHandle placed = Added();
  // The three values differ, so swapped coordinates would be caught, and halves are exact in
  // binary, so they can be compared for equality. The definition does not snap, which is why the z
  // of 3.5 is kept.
  const BXPoint3d point{1.5, 2.5, 3.5};
  ASSERT_EQ(BXComponentDefinitionSetInsertPoint(placed, &point), BX_RESULT_SUCCESS);
  ForEachVersionReadBack(model, [&](const ScopedModel& read) {
    const auto definitions = CountedListOf<BXComponentDefinitionHandle>(read.get(), BXModelGetNumComponentDefinitions,
                                                                        BXModelGetComponentDefinitions);
    // Guards the element access below: on a wrong count it leaves the callback for this version.
    ASSERT_EQ(definitions.size(), 1u);
    const BXPoint3d kept = ValueOf<BXPoint3d>(definitions[0], BXComponentDefinitionGetInsertPoint);
    EXPECT_EQ(kept.x, 1.5);
    EXPECT_EQ(kept.y, 2.5);
    EXPECT_EQ(kept.z, 3.5);
  });
}

}  // namespace
