/*
 * Tests the selection set: membership, the selected mark on drawing elements, the events sent to
 * listeners, and the queries on locks, layers, instances and kinds. Membership and mark are
 * separate, so many tests check both along with the returned answer. A recorder attached as
 * listener keeps the events in order. A new set holds its events back until notifications are
 * enabled, which the main fixture does before each test.
 */
#include "model/entity/selection_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/layer_manager.h"
#include "model/entity/drawing_element.h"
#include "model/entity/undo_recording.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/notification_center.h"
#include "tests/model/entity/change_counter.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

class EventRecorder : public ISelectionListener {
 public:
  void OnSelectionChanged(CSelectionSet& /*selection*/, SelectionEvent event, CEntity* entity) override {
    events.emplace_back(event, entity);
  }
  std::vector<std::pair<SelectionEvent, CEntity*>> events;
};

class Selection : public testing::Test {
 protected:
  Selection() {
    selection.AddListener(&recorder);
    // Without this call the recorder would see nothing. No flush is needed, since the set has not
    // changed yet.
    selection.EnableNotifications(/*flush=*/false);
  }

  ScopedUndoRecording recording_{false};
  EntityPtr<CDrawingElement> first_{new CDrawingElement};
  EntityPtr<CDrawingElement> second_{new CDrawingElement};
  CDrawingElement* first = first_.get();
  CDrawingElement* second = second_.get();
  CSelectionSet selection;
  EventRecorder recorder;
};

TEST_F(Selection, MembershipEventsAndMarks) {
  ChangeCounter changes;
  EXPECT_TRUE(selection.Add(first, /*mark=*/false));
  EXPECT_FALSE(first->IsSelected());
  // False because the element is already a member, yet the mark is still set. The count stays at 1
  // over both calls.
  EXPECT_FALSE(selection.Add(first, /*mark=*/true));
  EXPECT_TRUE(first->IsSelected());
  EXPECT_EQ(changes.count, 1);

  EXPECT_FALSE(selection.Remove(second, /*unmark=*/true));
  second->SetSelected(true);
  // The element is no member, so the answer is false and no event follows, but a stray mark is
  // cleared all the same.
  EXPECT_FALSE(selection.Remove(second, /*unmark=*/true));
  EXPECT_FALSE(second->IsSelected());

  EXPECT_TRUE(selection.Toggle(second, /*mark=*/true));
  EXPECT_TRUE(second->IsSelected());
  EXPECT_EQ(selection.GetFirstAdded(), first);
  EXPECT_EQ(selection.GetLastAdded(), second);
  EXPECT_FALSE(selection.Toggle(first, /*mark=*/true));
  EXPECT_FALSE(first->IsSelected());
  // The first-added entry is forgotten when its element leaves. It does not move on to the second
  // element, although that is still a member.
  EXPECT_EQ(selection.GetFirstAdded(), nullptr);
  EXPECT_THAT(recorder.events, ElementsAre(Pair(SelectionEvent::kAdded, first), Pair(SelectionEvent::kAdded, second),
                                           Pair(SelectionEvent::kRemoved, first)));

  selection.Clear(/*unmark=*/true);
  EXPECT_FALSE(second->IsSelected());
  // Clearing concerns no single entity, so the event carries null.
  EXPECT_EQ(recorder.events.back(), std::make_pair(SelectionEvent::kCleared, static_cast<CEntity*>(nullptr)));
}

TEST_F(Selection, SelectingByModeRemovesTogglesOrAdds) {
  struct Step {
    SelectMode mode;
    bool answer;
    bool member;
  };
  // The steps build on each other, each starting from the membership the previous one left. Add
  // and remove answer whether something changed, toggle whether the element is now a member. The
  // cast value 2 answers false and leaves the element out.
  for (const Step& step : {Step{SelectMode::kAdd, true, true}, Step{SelectMode::kAdd, false, true},
                           Step{SelectMode::kToggle, false, false}, Step{SelectMode::kToggle, true, true},
                           Step{SelectMode::kRemove, true, false}, Step{SelectMode::kRemove, false, false},
                           Step{static_cast<SelectMode>(2), false, false}}) {
    EXPECT_EQ(selection.Select(first, step.mode, /*mark=*/true), step.answer) << static_cast<int>(step.mode);
    EXPECT_EQ(selection.Contains(first), step.member) << static_cast<int>(step.mode);
    EXPECT_EQ(first->IsSelected(), step.member) << static_cast<int>(step.mode);
  }
}

class SelectedInstances : public ModelTest {
 protected:
  // The model belongs to the base fixture, so it already exists when these initializers run.
  CComponent& root = *model.GetRootComponent();
  CComponentDefinition* definition = model.CreateComponentDefinition(u"Chair");
  CComponentInstance* Place() {
    CComponentInstance* instance = definition->CreateInstance();
    root.AddElement(instance);
    return instance;
  }
  CSelectionSet selection;
};

TEST_F(SelectedInstances, AllInstancesAreHeldOnlyWhenEveryOneIs) {
  EXPECT_FALSE(selection.ContainsAllInstances(nullptr));
  // A definition without instances counts as fully held, since none is missing. A null definition
  // does not.
  EXPECT_TRUE(selection.ContainsAllInstances(definition));
  CComponentInstance* one = Place();
  CComponentInstance* two = Place();
  selection.Add(one, false);
  EXPECT_FALSE(selection.ContainsAllInstances(definition));
  selection.Add(two, false);
  EXPECT_TRUE(selection.ContainsAllInstances(definition));
}

TEST_F(SelectedInstances, CopyingInstancesReplacesTheOtherSelectionWithTheHeldInstancesOfTheDefinition) {
  CComponentInstance* one = Place();
  // This instance is placed but not selected, so it must not turn up in the copy.
  Place();
  CComponentInstance* three = Place();
  CComponentInstance* other_chair = model.CreateComponentDefinition(u"Table")->CreateInstance();
  root.AddElement(other_chair);
  selection.Add(one, false);
  selection.Add(three, false);
  selection.Add(other_chair, false);

  CSelectionSet copy;
  EventRecorder recorder;
  copy.AddListener(&recorder);
  copy.EnableNotifications(/*flush=*/false);
  // Gives the target something to lose: this instance is of another definition and must be gone
  // after the copying.
  copy.Add(other_chair, false);
  recorder.events.clear();
  selection.CopyInstancesTo(definition, &copy);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_TRUE(copy.Contains(one));
  EXPECT_TRUE(copy.Contains(three));
  // Only the two additions are announced. The removal of the old member sends no event, and the
  // order of the additions is left open.
  EXPECT_THAT(recorder.events,
              testing::UnorderedElementsAre(Pair(SelectionEvent::kAdded, one), Pair(SelectionEvent::kAdded, three)));
  // A null definition or a null target does nothing. In particular, the target is not emptied.
  selection.CopyInstancesTo(nullptr, &copy);
  selection.CopyInstancesTo(definition, nullptr);
  EXPECT_EQ(copy.GetCount(), 2);
}

TEST_F(Selection, OnlyDrawingElementsAreMarked) {
  EntityPtr<CEntity> plain(new CEntity);
  // The entity is added although it cannot carry the requested mark.
  EXPECT_TRUE(selection.Add(plain.get(), /*mark=*/true));
  // The null result does not mean that nothing happened: the entity has left the set but is no
  // drawing element that could be returned.
  EXPECT_EQ(selection.RemoveFirst(), nullptr);
  EXPECT_TRUE(selection.IsEmpty());
}

TEST_F(Selection, HeldEventsBecomeOneManyChangedEvent) {
  CSelectionSet quiet;
  quiet.AddListener(&recorder);
  quiet.Add(first, false);
  quiet.Add(second, false);
  EXPECT_THAT(recorder.events, ElementsAre());
  // Flushing replaces the two held additions with one event that names no entity.
  quiet.EnableNotifications(/*flush=*/true);
  EXPECT_THAT(recorder.events, ElementsAre(Pair(SelectionEvent::kManyChanged, nullptr)));

  recorder.events.clear();
  quiet.SetHeld(true);
  // A hold started later works the same way: even a single removal comes out as the general event.
  quiet.Remove(first, false);
  quiet.SetHeld(false);
  EXPECT_THAT(recorder.events, ElementsAre(Pair(SelectionEvent::kManyChanged, nullptr)));
}

TEST_F(Selection, LockedStateFollowsTheMembers) {
  first->SetLocked(true);
  selection.Add(first, false);
  EXPECT_TRUE(selection.HasLocked());
  EXPECT_TRUE(selection.AllLocked());
  selection.Add(second, false);
  EXPECT_TRUE(selection.HasLocked());
  // One unlocked member is enough to make this false, while one locked member keeps HasLocked
  // true.
  EXPECT_FALSE(selection.AllLocked());
  EXPECT_EQ(selection.GetLocked().ToVector(), std::vector<CEntity*>{first});
  EXPECT_EQ(selection.GetUnlocked().ToVector(), std::vector<CEntity*>{second});
}

TEST_F(Selection, AnErasedMemberLeavesWithoutAnEvent) {
  // A raw pointer, because Erase frees the element here and an owner would be left with a dead
  // one.
  auto* doomed = new CDrawingElement;
  selection.Add(doomed, true);
  recorder.events.clear();
  doomed->Erase();
  // The set must drop the member by itself, or it would keep a dangling pointer. The last-added
  // entry is forgotten with it.
  EXPECT_TRUE(selection.IsEmpty());
  EXPECT_EQ(selection.GetLastAdded(), nullptr);
  EXPECT_THAT(recorder.events, ElementsAre());
}

TEST_F(Selection, HidingALayerDeselectsItsElementsInOneEvent) {
  EntityPtr<CLayerManager> layers(new CLayerManager);
  CLayer* roof = layers->AddLayer(u"Roof");
  // First and third lie on the roof layer and second does not, so exactly one of the three must
  // remain.
  first->SetLayer(roof);
  EntityPtr<CDrawingElement> third(new CDrawingElement);
  third->SetLayer(roof);
  for (CDrawingElement* element : {first, second, third.get()}) selection.Add(element, true);
  recorder.events.clear();

  selection.RemoveOnLayer(roof);
  EXPECT_EQ(selection.ToVector(), std::vector<CEntity*>{second});
  EXPECT_FALSE(first->IsSelected() || third->IsSelected());
  // Two elements were removed and unmarked, yet listeners hear one general event instead of two
  // removals.
  EXPECT_THAT(recorder.events, ElementsAre(Pair(SelectionEvent::kManyChanged, nullptr)));
}

TEST_F(Selection, KindsOfSingleAndMixedSelections) {
  SelectionKind kind = SelectionKind::kNothing;
  // On failure the output is left as it was.
  EXPECT_FALSE(selection.GetSelectionKind(kind));
  EXPECT_EQ(kind, SelectionKind::kNothing);
  selection.Add(first, false);
  ASSERT_TRUE(selection.GetSelectionKind(kind));
  EXPECT_EQ(kind, static_cast<SelectionKind>(EntityType::kDrawingElement));
  selection.Add(second, false);
  ASSERT_TRUE(selection.GetSelectionKind(kind));
  // Several members of one type give the same kind as a single one, namely the value of their
  // entity type. Adding a plain entity makes the selection mixed, and it then has no kind.
  EXPECT_EQ(kind, static_cast<SelectionKind>(EntityType::kDrawingElement));
  EntityPtr<CEntity> plain(new CEntity);
  selection.Add(plain.get(), false);
  EXPECT_FALSE(selection.GetSelectionKind(kind));
  WholeShape shape = WholeShape::kFace;
  EXPECT_FALSE(selection.GetWholeShape(shape));
}

TEST_F(ModelTest, AnEdgeOfAnArcIsSelectedAsAnArcOnlyWhileTheArcIsCircular) {
  CComponent& root = *model.GetRootComponent();
  // A half circle of radius 1 around z, from (1, 0, 0) to (-1, 0, 0), matching the ends of the
  // edge below.
  auto* arc = new CArcCurve({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, geometry::kPi);
  auto* edge = new CEdge(new CVertex({1, 0, 0}), new CVertex({-1, 0, 0}), true);
  root.AddElement(edge);
  edge->SetCurve(arc);
  // The arc has this edge as its only segment, so the edge is both first and last.
  arc->SetFirstEdge(edge);
  arc->SetLastEdge(edge);
  CSelectionSet selection;
  selection.Add(edge, false);
  SelectionKind kind = SelectionKind::kNothing;
  ASSERT_TRUE(selection.GetSelectionKind(kind));
  EXPECT_EQ(static_cast<int32_t>(kind), 1);
  // Stretching x by 2 turns the half circle into half an ellipse. The selection itself is not
  // touched, so the new kind shows that it is worked out from the arc's current shape at each
  // query.
  arc->ApplyTransform(CTransformation::Scaling(2, 1, 1));
  ASSERT_FALSE(arc->IsCircular());
  ASSERT_TRUE(selection.GetSelectionKind(kind));
  EXPECT_EQ(static_cast<int32_t>(kind), 9) << "an elliptical arc is a plain curve";
}

}  // namespace
