/*
 * Checks a component's definition list: choosing free names, repairing duplicates, ordering by
 * nesting, storing and loading, purging, lookups, insertion, notifications and the registering of
 * annotations. Each test builds definitions in the root of the fixture's model, changes or queries
 * the list, and mostly compares the names in list order, so the order of the Define calls is part
 * of the set-up. Tests that load a record by hand read it into a list outside the model and erase
 * that list themselves. A second fixture compares entities by their geometry.
 */
#include "model/components/definition_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/annotations/text.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/document/current_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/instance_path.h"
#include "model/entity/validity_check.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "tests/model/components/component_notifications.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/definitions.h"
#include "tests/support/model/model_test.h"

namespace {

// The two references are bound to the model that ModelTest provides, so definitions made through
// Define and instances placed in root are what the list under test sees.
class DefinitionList : public ModelTest {
 protected:
  CComponent& root = *model.GetRootComponent();
  CDefinitionList& list = *root.GetDefinitionList();

  CComponentDefinition* Define(const char16_t* name) { return ::Define(root, name); }

  struct Nesting {
    CComponentDefinition* d1;
    CComponentDefinition* d2;
    CComponentDefinition* d3;
  };
  /// D1 to D4, listed in that order: D1 placed in the root, D2 in D1 and D3 in D2; D4 placed nowhere.
  Nesting NestThree() {
    // The order of these calls is the list order that the sorting tests start from. D1 is listed
    // first although it is the outermost, so an unsorted list cannot pass for a sorted one.
    CComponentDefinition* d1 = Define(u"D1");
    CComponentDefinition* d2 = Define(u"D2");
    CComponentDefinition* d3 = Define(u"D3");
    Define(u"D4");
    Place(*d1, root);
    Place(*d2, *d1);
    Place(*d3, *d2);
    return {d1, d2, d3};
  }

  // Turns the pointers into names in the same order, so that one ElementsAre checks both
  // membership and order and a mismatch prints readable text.
  static std::vector<std::u16string> Names(const std::vector<CComponentDefinition*>& definitions) {
    std::vector<std::u16string> names;
    for (const CComponentDefinition* definition : definitions) names.emplace_back(definition->GetName().View());
    return names;
  }
};

TEST_F(DefinitionList, ProposesTheFirstFreeNumberAfterStrippingANumberedSuffix) {
  Define(u"Box");
  Define(u"Box#1");
  Define(u"Box#7");
  // A row gives the wanted name, whether a number is demanded even if the name is free, and the
  // name expected back.
  struct Case {
    const char16_t* wanted;
    bool force;
    const char16_t* expected;
  };
  // Numbers 1 and 7 are taken, so the first gap is 2. "box" collides because case is ignored, yet
  // keeps its own spelling. "Box#7" is taken, so its suffix is stripped and the count starts
  // afresh, giving "Box#2" and not "Box#7#1" or "Box#8". "Box#" loses its bare mark too. "Free"
  // changes when numbering is forced. "Box#1a" and "#3" are free as they stand and come back
  // unchanged.
  for (const Case& expected :
       {Case{u"Box", false, u"Box#2"}, Case{u"box", false, u"box#2"}, Case{u"Box#7", false, u"Box#2"},
        Case{u"Box#", true, u"Box#2"}, Case{u"Free", false, u"Free"}, Case{u"Free", true, u"Free#1"},
        Case{u"Box#1a", false, u"Box#1a"}, Case{u"#3", false, u"#3"}}) {
    EXPECT_EQ(list.GetUniqueName(expected.wanted, expected.force).View(), expected.expected)
        << "for " << testing::PrintToString(std::u16string(expected.wanted));
  }
}

TEST_F(DefinitionList, NamingManyGroupsFindsEachFreeNumberAndFollowsRenames) {
  // Define runs before the argument is evaluated, so the plain "Group" is already taken when the
  // name is asked for. The new definition is then renamed to the number found: Group#1 in the
  // first pass, Group#2000 in the last.
  for (int index = 0; index < 2000; ++index) Define(u"Group")->SetName(list.GetUniqueName(u"Group"));
  // Each definition gave up the plain name when it was renamed, so that name is free again;
  // forcing a number has to go past 1 to 2000.
  EXPECT_EQ(list.GetUniqueName(u"Group").View(), u"Group");
  EXPECT_EQ(list.GetUniqueName(u"Group", /*force_numbering=*/true).View(), u"Group#2001");
  // Renaming a listed definition must release its old number at once. The gap at 7 is then found
  // before 2001, and the new name counts as used in whatever case it is asked for.
  list.FindByName(u"GROUP#7")->SetName(u"Other");
  EXPECT_EQ(list.GetUniqueName(u"Group", /*force_numbering=*/true).View(), u"Group#7");
  EXPECT_FALSE(list.IsNameUnused(u"other"));
  // The second argument exempts a definition from the search, so a definition may keep the name it
  // already has.
  EXPECT_TRUE(list.IsNameUnused(u"Other", list.FindByName(u"Other")));
}

TEST_F(DefinitionList, ReportsDuplicateNamesAndRepairsThemInUpperCase) {
  Define(u"Window");
  // The two names differ in case alone, which is enough to count as a duplicate.
  CComponentDefinition* second = Define(u"WINDOW");
  // Without a mode the check reports the fault and leaves the names alone; the repair mode renames
  // the later definition, and a third check confirms that nothing is left to repair.
  const CheckOutcome checked = CheckEntity(&list);
  EXPECT_EQ(checked.result, Validity::kRepairable);
  EXPECT_THAT(checked.report, testing::HasSubstr("Duplicate component definition names found in the model"));
  EXPECT_EQ(CheckEntity(&list, CheckMode::kRepair).result, Validity::kValid);
  EXPECT_EQ(second->GetName().View(), u"WINDOW#1");
  EXPECT_EQ(CheckEntity(&list).result, Validity::kValid);
}

TEST_F(DefinitionList, WritesEachDefinitionBeforeThoseThatHoldItsInstances) {
  const auto [d1, d2, d3] = NestThree();
  // D3 sits in D2 and D2 in D1, so the order must run D3, D2, D1. D4 has no ties to the others,
  // but its place before D1 is pinned as well.
  EXPECT_THAT(Names(CDefinitionList::SortByNesting(&root, list.GetDefinitions())),
              testing::ElementsAre(u"D3", u"D2", u"D4", u"D1"));

  // A definition that holds itself can never be placed; it is still written, after the others.
  Place(*d3, *d3);
  // D3 now moves from the front to the very end, behind D2, although D2 still holds an instance of
  // it.
  EXPECT_THAT(Names(CDefinitionList::SortByNesting(&root, list.GetDefinitions())),
              testing::ElementsAre(u"D2", u"D4", u"D1", u"D3"));
  EXPECT_TRUE(list.HasSelfNesting());
  // SortByNesting returns an ordered vector, while this call puts the list itself into that same
  // order.
  list.SortSelfByNesting();
  EXPECT_THAT(Names(list.GetDefinitions()), testing::ElementsAre(u"D2", u"D4", u"D1", u"D3"));
}

TEST_F(DefinitionList, NestedDefinitionsReloadInEveryVersion) {
  const auto [d1, d2, d3] = NestThree();
  // The order read back is the nesting order and not the order of definition, so a definition is
  // in the record before those that hold its instances. The order, the parent links and the GUID
  // are expected to be the same for each version saved.
  for (const int32_t version : mfc::kSaveVersions) {
    SCOPED_TRACE(version);
    const ModelPtr reloaded = SaveAndReload(model, version);
    const CDefinitionList& read = *reloaded->GetRootComponent()->GetDefinitionList();
    EXPECT_THAT(Names(read.GetDefinitions()), testing::ElementsAre(u"D3", u"D2", u"D4", u"D1"));
    const CComponentDefinition* read_d2 = read.FindByName(u"D2");
    ASSERT_NE(read_d2, nullptr);
    ASSERT_EQ(read_d2->GetInstanceCount(), 1);
    // The parent must be the D1 of the reloaded model; comparing with d1 of the original would
    // compare pointers from two models.
    EXPECT_EQ(read_d2->GetInstance(0)->GetParent(), read.FindByName(u"D1"));
    EXPECT_EQ(read.FindByName(u"D1")->CountPlacements(), 1);
    EXPECT_EQ(read_d2->GetGuid(), d2->GetGuid());
    EXPECT_TRUE(PassesValidityCheck(*reloaded));
  }
}

TEST_F(DefinitionList, LoadsADefinitionThatTheRecordListsTwiceOnce) {
  CComponentDefinition* box = Define(u"Box");
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    // The count covers all three entries, the repeated one and the null one included, so the
    // reader has to consume three objects and still end with one definition.
    archive << int32_t{3};
    archive.WriteObject(box);
    archive.WriteObject(box);
    archive.WriteObject(nullptr);
  });
  // This list belongs to no model, so the test has to erase it itself at the end.
  CDefinitionList& read = *new CDefinitionList;
  LoadFromBytes(bytes, [&](CArchive& archive) { read.Serialize(archive); });
  ASSERT_EQ(read.GetCount(), 1);
  EXPECT_EQ(read.GetAtChecked(0)->GetName().View(), u"Box");
  EXPECT_EQ(read.GetAtChecked(0)->GetParent(), &read);
  read.Erase();
}

TEST_F(DefinitionList, RefusesARecordWithADefinitionNestedInItself) {
  CComponentDefinition* outer = Define(u"Outer");
  CComponentDefinition* inner = Define(u"Inner");
  // Neither definition holds itself directly: Outer holds Inner and Inner holds Outer, so the
  // nesting shows up after two steps.
  Place(*inner, *outer);
  Place(*outer, *inner);
  // Storing such a list succeeds; it is the reading that stops, with the cause kBadData.
  const Bytes bytes = StoreToBytes([&](CArchive& archive) { list.Serialize(archive); });
  CDefinitionList& read = *new CDefinitionList;
  EXPECT_EQ(LoadFailure(bytes, [&](CArchive& archive) { read.Serialize(archive); }), mfc::ArchiveCause::kBadData);
  // What a failed record read is the reader's to free.
  for (CComponentDefinition* definition : read.GetDefinitions()) definition->EraseElements();
  read.Erase();
}

TEST_F(DefinitionList, PurgesADefinitionThatOnlyAnUnusedOneHeld) {
  CComponentDefinition* outer = Define(u"Outer");
  CComponentDefinition* inner = Define(u"Inner");
  CComponentDefinition* used = Define(u"Used");
  // Inner does have an instance, but it lies in Outer, which has none. Looking once at instance
  // counts would remove Outer and leave Inner behind; the purge has to go on until neither
  // remains.
  Place(*inner, *outer);
  Place(*used, root);
  list.PurgeUnused(/*non_components=*/false);
  EXPECT_THAT(Names(list.GetDefinitions()), testing::ElementsAre(u"Used"));
}

TEST_F(DefinitionList, ErasingEmptyDefinitionsOffThePathWalksBackAndCatchesThoseEmptiedOnTheWay) {
  CComponentDefinition* solid = Define(u"Solid");
  // A face makes Solid non-empty, so it survives although it has no instance at all.
  Sketch(*solid).Face(Square(0, 0, 1));
  CComponentDefinition* holder = Define(u"Holder");
  CComponentDefinition* kept = Define(u"Kept");
  CComponentDefinition* gone = Define(u"Gone");
  // Holder contains nothing but an instance of Gone, so it becomes empty once Gone is erased
  // together with its instances.
  Place(*gone, *holder);
  Place(*gone, root);
  Place(*holder, root);
  CComponentInstance* on_path = Place(*kept, root);
  CInstancePath path;
  // The path runs through the instance of Kept, which protects that definition although it is
  // empty.
  path.Push(on_path);

  // The list reads Solid, Holder, Kept, Gone. Walking back, Gone is empty and is erased, which
  // takes its instances out of Holder and the root; Kept is on the path and stays; Holder is empty
  // by now and goes too; Solid has a face. Walking forward would meet Holder while it still held
  // Gone.
  list.EraseUnusedOffPath(path);
  EXPECT_THAT(Names(list.GetDefinitions()), testing::ElementsAre(u"Solid", u"Kept"));
  ASSERT_EQ(root.GetCount(), 1);
  EXPECT_TRUE(root.Contains(on_path));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(DefinitionList, LookupsByPathKindAndUse) {
  CComponentDefinition* door = Define(u"Door");
  CComponentDefinition* group = Define(u"Group");
  group->SetKind(DefinitionKind::kGroup);
  EXPECT_FALSE(list.HasDefinitionWithPath());
  door->SetPath(u"/parts/Door.bxm");
  EXPECT_TRUE(list.HasDefinitionWithPath());
  // The path is found in spite of different case in both the folder and the extension.
  EXPECT_EQ(list.FindByPath(u"/PARTS/door.BXM"), door);
  EXPECT_EQ(list.FindByPath(u"/parts/Window.bxm"), nullptr);
  EXPECT_EQ(list.GetGroupDefinitionCount(), 1);

  // Neither Door nor Group has an instance yet; once all three definitions are placed below, the
  // answer turns to false.
  EXPECT_TRUE(list.HasUnusedDefinitions());
  CComponentDefinition* frame = Define(u"Frame");
  Place(*door, root);
  Place(*group, *frame);
  Place(*frame, root);
  EXPECT_FALSE(list.HasUnusedDefinitions());
  // A row lists the components taken as placed and whether they account for the instances of the
  // definition.
  struct Case {
    CComponentDefinition* definition;
    std::vector<const CComponent*> placed;
    bool expected;
  };
  // What counts is the component that holds an instance. Door lies in the root, so the root is
  // enough; Group lies in Frame, so the root alone is not, but root and Frame together are. Frame
  // lies in the root and fails against an empty set.
  for (const Case& c : {Case{door, {&root}, true}, Case{group, {&root}, false}, Case{group, {&root, frame}, true},
                        Case{frame, {}, false}}) {
    EXPECT_EQ(CDefinitionList::AreInstancesPlaced(*c.definition, c.placed), c.expected)
        << c.definition->GetName().ToUTF8() << " among " << c.placed.size();
  }
  // A definition without instances is placed in any company.
  EXPECT_TRUE(CDefinitionList::AreInstancesPlaced(*Define(u"Spare"), {}));
}

TEST_F(DefinitionList, InsertingBeforeAListedDefinitionTakesItsPlaceAndOtherwiseAppends) {
  CComponentDefinition* first = Define(u"First");
  CComponentDefinition* last = Define(u"Last");
  // Create makes a definition that belongs to no list yet, unlike Define.
  CComponentDefinition* middle = CComponentDefinition::Create(u"Middle");
  list.InsertDefinitionBefore(middle, last);
  EXPECT_THAT(Names(list.GetDefinitions()), testing::ElementsAre(u"First", u"Middle", u"Last"));
  // Middle is already listed, so asking for it again before First neither moves it nor lists it
  // twice.
  list.InsertDefinitionBefore(middle, first);
  EXPECT_THAT(Names(list.GetDefinitions()), testing::ElementsAre(u"First", u"Middle", u"Last"));

  // Created after the insertions above, so the notification found below comes from adding Tail.
  ComponentNotifications heard;
  CComponentDefinition* stray = CComponentDefinition::Create(u"Stray");
  CComponentDefinition* tail = CComponentDefinition::Create(u"Tail");
  // Stray exists but is not in the list, so there is no place to take and Tail goes to the end,
  // with its parent set and the addition announced as usual.
  list.InsertDefinitionBefore(tail, stray);
  EXPECT_THAT(Names(list.GetDefinitions()), testing::ElementsAre(u"First", u"Middle", u"Last", u"Tail"));
  EXPECT_EQ(tail->GetParent(), &list);
  EXPECT_THAT(heard.Codes(), testing::Contains(ComponentNotificationCode::kDefinitionAdded));
  // Stray served as an unlisted reference point until here; now it is handed to the list as well.
  list.AddDefinition(stray);
}

TEST_F(DefinitionList, AnnouncesAdditionAndRemovalButNotRemoveAll) {
  ComponentNotifications heard;
  // Must come after the listener, since Define accounts for the first two codes expected below:
  // the change and the addition.
  CComponentDefinition* box = Define(u"Box");
  // Removal detaches the definition without destroying it, which is why box can be inspected and
  // added again.
  EXPECT_TRUE(list.RemoveDefinition(box));
  EXPECT_EQ(box->GetParent(), nullptr);
  list.AddDefinition(box);
  // Adds no code of its own: the last one expected is the addition just before it.
  list.RemoveAll();
  EXPECT_THAT(
      heard.Codes(),
      testing::ElementsAre(ComponentNotificationCode::kDefinitionChanged, ComponentNotificationCode::kDefinitionAdded,
                           ComponentNotificationCode::kDefinitionRemoved, ComponentNotificationCode::kDefinitionAdded));
  EXPECT_FALSE(list.Contains(box));
  // RemoveAll left box alive but in no list, so it is put back after the codes have been compared.
  list.AddDefinition(box);
}

TEST_F(DefinitionList, AddingADefinitionRegistersItsAnnotationsOnlyWithAMapThatIsThere) {
  // The sign's text is made while another model is current, so that this model has no map yet.
  const auto make_sign = [] {
    const ModelPtr elsewhere = NewModel();
    // Declared after the model so that it is destroyed first, while the model it made current
    // still exists.
    const CurrentModelGuard guard(elsewhere.get());
    CComponentDefinition* sign = CComponentDefinition::Create(u"Sign");
    auto* post = new CConstructionPoint(CPoint3d(1, 2, 3));
    sign->AddElement(post);
    sign->AddElement(new CText(u"here", CText::kModelLeader, AnnotationAnchor::FromConstructionPoint(post),
                               CVector3d(0, 5, 0), true));
    return std::pair{sign, post};
  };
  // Finds the sign's first text element, or null. The cast gives both return statements the same
  // type, which the deduced return type of a lambda requires.
  const auto text_of = [](const CComponentDefinition& sign) {
    for (CDrawingElement* element : sign.GetElementSet()) {
      if (element->IsKindOf(&CText::kClass)) return element;
    }
    return static_cast<CDrawingElement*>(nullptr);
  };
  ASSERT_EQ(model.FindBackReferenceMap(), nullptr);
  const auto [first, first_post] = make_sign();
  list.AddDefinition(first);
  // Find reports a map without making one, so this shows that adding an annotated definition does
  // not create the map as a side effect.
  EXPECT_EQ(model.FindBackReferenceMap(), nullptr);

  // Get creates the map when there is none. From here on, additions have somewhere to register.
  const CBackReferenceMap& references = model.GetBackReferenceMap();
  const auto [second, second_post] = make_sign();
  list.AddDefinition(second);
  // The entry leads from the post to the text anchored to it. The first sign was added before the
  // map existed, and creating the map later does not pick it up.
  EXPECT_TRUE(references.HasEntry(second_post, text_of(*second)));
  EXPECT_FALSE(references.HasEntry(first_post, text_of(*first)));
}

}  // namespace

namespace {

using GeometricEquality = ModelTest;

TEST_F(GeometricEquality, ComparesByKindWithinTheLengthTolerance) {
  CComponent& root = *model.GetRootComponent();
  Sketch sketch(root);
  CEdge* forward = sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  // Runs from 5 to 4 while near_copy runs from 4.0005 to 5, so the two cover nearly the same
  // stretch in opposite directions. The end of one and the start of the other are 0.0005 apart,
  // which counts as equal.
  CEdge* backward = sketch.EdgeBetween({5, 0, 0}, {4, 0, 0});
  CEdge* near_copy = sketch.EdgeBetween({4.0005, 0, 0}, {5, 0, 0});
  CFace* up = sketch.Face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  // Lies in the plane z = 1 like the other face, but with another outline and the opposite normal;
  // neither difference keeps the two from being equal.
  CFace* down = sketch.Face({{2, 0, 1}, {2, 1, 1}, {3, 1, 1}, {3, 0, 1}}, {}, CVector3d(0, 0, -1));
  EntityPtr<CConstructionPoint> point(new CConstructionPoint(CPoint3d(1, 0, 0)));
  // The position is off by 0.0002, and the second point is far away to show that it takes no part
  // in the comparison.
  EntityPtr<CConstructionPoint> same_point(new CConstructionPoint(CPoint3d(1.0002, 0, 0), CPoint3d(9, 9, 9)));
  EntityPtr<CConstructionLine> line(new CConstructionLine(CPoint3d(), CVector3d(1, 0, 0)));
  // Same line in space, opposite direction: unlike faces, guide lines are told apart by their
  // direction.
  EntityPtr<CConstructionLine> reversed_line(new CConstructionLine(CPoint3d(), CVector3d(-1, 0, 0)));

  struct Case {
    const CEntity* a;
    const CEntity* b;
    bool equal;
  };
  const Case cases[] = {
      {forward->GetEndVertex(), point.get(), false},  // same place, other types
      {backward, near_copy, false},                   // an edge and its reverse
      {backward->GetEndVertex(), near_copy->GetStartVertex(), true},
      {up, down, true},  // one plane, opposite normals
      {point.get(), same_point.get(), true},
      {line.get(), reversed_line.get(), false},
      {line.get(), nullptr, false},
  };
  for (const Case& c : cases) {
    // The pointer difference prints the index of the failing row.
    EXPECT_EQ(AreEntitiesGeometricallyEqual(c.a, c.b), c.equal) << &c - cases;
  }
}

}  // namespace
