/*
 * Tests the undo history together with the bookkeeping it rests on. Most tests use the UndoHistory
 * fixture, where small entities are changed between StartOperation and CommitOperation and their
 * state is compared after undo and redo. Others free entities while recording is suspended or off,
 * and check that the history then reads nothing that is gone. The remaining ones cover listener
 * broadcasts, relationship maps, back references and the collecting of dependents, mainly what
 * happens when a callback changes the very list being walked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "model/components/component.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/relationship_map.h"
#include "model/entity/undo_log.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

constexpr OperationCode kCode = OperationCode::kSetName;

// A small entity with one undoable number. Clone and Swap carry the state that undo exchanges, so
// a field added here that undo should restore must go into Swap as well. The reaction is left out
// of Swap and therefore stays with the object it was set on.
struct Cell : CEntity {
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<Cell>(*this); }
  void Swap(CEntity& other) override {
    CEntity::Swap(other);
    std::swap(value, static_cast<Cell&>(other).value);
  }
  // Lets a test run code in the middle of a notification, which is how the back reference tests
  // change an entry while it is being walked.
  void OnReferenceEvent(ReferenceEvent, CEntity*, void*) override {
    if (react) react();
  }
  // The change is recorded by SetField. Setting the value already held records nothing, and the
  // tests of reopened operations and of notifications depend on that.
  void Set(int new_value) { SetField(value, new_value); }

  int value = 0;
  std::function<void()> react;
};

// Counts the call before reacting, so a call whose reaction throws or starts another broadcast is
// counted too.
struct Listener : CDBListener {
  void OnOperationBegin(OperationKind, OperationCode) override {
    ++calls;
    if (react) react();
  }
  int calls = 0;
  std::function<void()> react;
};

// Supplies four cells, a relationship map and a manager that is current while recording is on, so
// that a change to a cell lands in the manager's open operation.
class UndoHistory : public testing::Test {
 protected:
  // Makes one whole step from a single change. With continue_previous the step is linked to the
  // one before, and the two are then undone and redone together.
  void Edit(int value, bool continue_previous = false) {
    manager.StartOperation(kCode, "Macro", false, continue_previous);
    cells[0].Set(value);
    manager.CommitOperation();
  }

  // Writes the state as text so that two moments can be compared as strings. A cell of value 5
  // that drives entity 3 through link 12 gives "cell 5{ (12, 3) }", and an attribute 9 held once
  // with the value 8 adds " #9x1=8". Identifiers and reference counts are part of it, so undo has
  // to bring back the same entities with the same holders, not just equal values.
  std::string DescribeState() {
    std::ostringstream state;
    for (Cell& cell : cells) {
      state << "\ncell " << cell.value;
      std::vector<CRelationship*> driven;
      map.FindByDriving(&cell, driven);
      // The set sorts the pairs, so the order in which the map finds the links does not count as a
      // difference.
      std::set<std::pair<int, int>> links;
      for (auto* link : driven) links.emplace(link->GetId(), link->GetDriven()->GetId());
      state << testing::PrintToString(links);
      if (!cell.GetAttributeContainer()) continue;
      for (CAttribute* attribute : *cell.GetAttributeContainer()) {
        state << " #" << attribute->GetId() << "x" << attribute->GetRefCount() << "="
              << static_cast<CAttributeNamed*>(attribute)->GetValue("key").GetInt();
        // This checks the structure on each call: an attribute that can be reached from a cell
        // must not point to an erased parent.
        EXPECT_FALSE(attribute->GetParent() && attribute->GetParent()->IsErased());
      }
    }
    return state.str();
  }

  // Makes one of several kinds of change to randomly picked cells. Both picks may be the same
  // cell, so an entity can be linked to itself or replaced by itself. The values 6, 7 and 8 all
  // fall to the default, which makes a new link the likeliest change and gives the erasing cases
  // something to work on.
  void MakeRandomChange(std::mt19937& random) {
    Cell& cell = cells[random() % 4];
    Cell& other = cells[random() % 4];
    const CTypedValue value(static_cast<int32_t>(random() % 1000));
    auto* dictionary = static_cast<CAttributeNamed*>(CEntity::FindAttributeByType(&cell, EntityType::kAttributeNamed));
    switch (random() % 9) {
      case 0:
        return cell.Set(value.GetInt());
      case 1:
        if (!dictionary) cell.AddAttribute(dictionary = new CAttributeNamed("data"));
        dictionary->SetValue("key", value);
        return;
      case 2:
        if (!other.GetAttributeContainer()) other.CopyAttributesFrom(&cell, random() % 2);
        return;
      case 3:
        // A cell without a dictionary passes null here, so the removal is also tried with nothing
        // to remove.
        return cell.RemoveAttribute(dictionary);
      case 4:
        return map.ReplaceEntity(&cell, &other);
      case 5:
        return random() % 4 ? map.EraseRelationshipsOf(&cell) : map.EraseAll(true);
      default:
        // A map that refuses the link, as it does for a pair it already holds, does not take it
        // over, so the link has to be erased here.
        if (auto* link = new CRelationship(&cell, &other); !map.AddRelationship(link)) link->Erase();
    }
  }

  // The order of these members matters, because they are destroyed from the last to the first. The
  // manager stops being current, then goes with its history, and only after that do the map and
  // the cells that the history may name.
  ScopedUndoRecording recording{true};
  Cell cells[4];
  CRelationshipMap map;
  CUndoManager manager{nullptr};
  ScopedUndoManager current{&manager};
};

// Ninety steps stay below the hundred that the history keeps, so the oldest state can still be
// reached. The fixed seed gives the same changes on each run, which makes a failure repeatable.
TEST_F(UndoHistory, UndoAndRedoVisitEveryStateOfARandomHistory) {
  std::mt19937 random(7);
  std::vector<std::string> states = {DescribeState()};
  for (int step = 0; step < 90; ++step) {
    manager.StartOperation(kCode, "Macro");
    for (int change = 0; change < 6; ++change) MakeRandomChange(random);
    // Six random changes may cancel out or do nothing. Keeping the empty operation preserves one
    // undo step for each entry in states, without which the indices below would drift apart.
    manager.CommitOperation(kCommitKeepingEmpty);
    states.push_back(DescribeState());
  }
  // With 91 states the index starts at 90 and is lowered before its use, so the first undo is
  // compared with state 89 and the last of the 90 with state 0.
  const auto undo_all = [&] {
    for (size_t state = states.size() - 1; state-- > 0;) {
      manager.UndoCommand();
      ASSERT_EQ(DescribeState(), states[state]);
    }
  };
  undo_all();
  for (size_t state = 1; state < states.size(); ++state) {
    manager.RedoGroup();
    ASSERT_EQ(DescribeState(), states[state]);
  }
  // The second way back shows that redo left the operations fit to be undone again, not merely the
  // model in the right state.
  undo_all();
}

TEST_F(UndoHistory, AnEntityThatCameAndWentLeavesTheOperationEmpty) {
  // Both rounds make and erase a link within one operation, which leaves nothing to undo. With no
  // flags the commit returns 0 and adds no step; with kCommitKeepingEmpty the same empty operation
  // becomes one.
  for (const CommitFlags flags : {0u, kCommitKeepingEmpty}) {
    manager.StartOperation(kCode, "Macro");
    auto* link = new CRelationship(&cells[0], &cells[1]);
    map.AddRelationship(link);
    link->Erase();
    EXPECT_TRUE(CUndoManager::IsDiscardedInCurrentOperation(link));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(manager.CommitOperation(flags) != 0, flags != 0);
    EXPECT_EQ(manager.HasUndo(), flags != 0);
  }
}

// Always allocated at the same address, as a heap may well do after a free.
struct Recycled : CEntity {
  // Each allocation hands out the same storage and the matching delete does nothing, so no more
  // than one of these may be alive at a time. The size check guards against an entity that
  // outgrows the 256 bytes.
  static void* operator new(size_t size) {
    EXPECT_LE(size, sizeof(storage));
    return storage;
  }
  static void operator delete(void*) {}
  alignas(std::max_align_t) static inline unsigned char storage[256];
};

// An entity made and erased in one operation must vanish from each list that names it, and its
// address must be free for a later entity.
TEST_F(UndoHistory, WhatCameAndWentIsForgottenWhereverItWasListed) {
  CRelationshipMap others[2];
  manager.StartOperation(kCode, "Macro");
  auto* link = new CRelationship(&cells[0], &cells[1]);
  // The records are made by hand, without putting the link into either map, so that the operation
  // lists one entity several times. If a single mention outlived the erasure, the commit would not
  // return 0.
  for (CRelationshipMap& other : others) GetRecordingOperation()->RecordEntityAdded(link, &other);
  link->Erase();
  EXPECT_EQ(manager.CommitOperation(0), 0);

  manager.StartOperation(kCode, "Macro");
  (new Recycled)->Erase();
  // This one takes the address of the entity just discarded. A history that remembered the bare
  // address would take the newcomer for the old one, and then undo and redo would not erase it and
  // bring it back.
  auto* successor = new Recycled;
  EXPECT_FALSE(CUndoManager::IsDiscardedInCurrentOperation(successor));
  manager.CommitOperation();
  manager.UndoCommand();
  EXPECT_TRUE(successor->IsErased());
  manager.RedoGroup();
  EXPECT_FALSE(successor->IsErased());
  successor->Erase();
}

// The operation names one entity that is older than itself and one that it saw being made. Neither
// may stay listed once it is freed without being recorded.
TEST_F(UndoHistory, WhatIsFreedWhileRecordingIsSuspendedLeavesTheOpenOperation) {
  auto* existing = new Cell;
  manager.StartOperation(kCode, "Macro");
  existing->Set(3);
  auto* created = new Cell;
  for (Cell* cell : {existing, created}) GetRecordingOperation()->RecordEntityAdded(cell, &map);
  {
    // With recording suspended, Erase frees the entities at once instead of handing them to the
    // open operation.
    const CUndoRecordingGuard suspended;
    existing->Erase();
    created->Erase();
  }
  // The entity is already gone, so the question has to be answered from its address alone.
  EXPECT_TRUE(CUndoManager::IsDiscardedInCurrentOperation(created));
  EXPECT_EQ(manager.CommitOperation(0), 0);

  // Undo and redo of what stays must read nothing that is gone.
  manager.StartOperation(kCode, "Macro");
  cells[0].Set(1);
  created = new Cell;
  created->Set(2);
  {
    const CUndoRecordingGuard suspended;
    created->Erase();
  }
  // The change to the first cell is still there, so this commit does yield a step, unlike the one
  // above.
  ASSERT_NE(manager.CommitOperation(0), 0);
  manager.UndoCommand();
  EXPECT_EQ(cells[0].value, 0);
  manager.RedoGroup();
  EXPECT_EQ(cells[0].value, 1);
}

// An entity that a committed operation names, freed while recording is off: the history that named it is given up
// before it is used again, so that neither continuing its last step nor undoing reads the entity.
TEST_F(UndoHistory, WhatACommittedOperationNamesAndRecordingOffFreesEndsTheHistoryBeforeItsNextUse) {
  auto* named = new Cell;
  manager.StartOperation(kCode, "Macro");
  named->Set(1);
  cells[0].Set(1);
  manager.CommitOperation();
  {
    const ScopedUndoRecording off(false);
    named->Erase();
  }
  // Normally this would continue the last step, and undo would take the cell from 2 back to 0. As
  // the history was given up, a new step begins here that knows only the change from 1 to 2, so
  // undo stops at 1 and nothing is left to undo.
  manager.OpenOperation(kCode, "Macro");
  cells[0].Set(2);
  manager.CommitOperation();
  manager.UndoCommand();
  EXPECT_EQ(cells[0].value, 1);
  EXPECT_FALSE(manager.HasUndo());
}

// Its own part of the making fails once the entity part has been recorded as made.
struct Unmade : Cell {
  Unmade() { throw std::runtime_error("no room"); }
};

TEST_F(UndoHistory, AnEntityWhoseConstructorThrowsIsNotLeftInTheOperation) {
  manager.StartOperation(kCode, "Macro");
  EXPECT_THROW(std::make_unique<Unmade>(), std::runtime_error);
  // The finished Cell part is destroyed as the exception passes through, so an entry left behind
  // would name an object that no longer exists.
  EXPECT_TRUE(manager.GetOpenOperation()->IsEmpty());
  cells[0].Set(5);
  ASSERT_NE(manager.CommitOperation(0), 0);
  manager.UndoCommand();
  EXPECT_EQ(cells[0].value, 0);
}

TEST_F(UndoHistory, AnEntityThatCannotBeCopiedKeepsItsStateOnUndo) {
  struct Uncopyable : Cell {
    // Without a copy there is no earlier state to exchange with, so undo and redo both pass the
    // entity by and the value stays 5.
    std::unique_ptr<CEntity> Clone() const override { return nullptr; }
  } cell;
  manager.StartOperation(kCode, "Macro");
  cell.Set(5);
  manager.CommitOperation();
  manager.UndoCommand();
  EXPECT_EQ(cell.value, 5);
  manager.RedoGroup();
  EXPECT_EQ(cell.value, 5);
}

TEST_F(UndoHistory, AReopenedOperationEndsRedoAndTheMarkOnlyWhenItGrows) {
  Edit(1);
  manager.MarkSaved();
  Edit(2);
  manager.UndoCommand();
  // Each round starts from value 1, with the undone step to 2 still waiting for redo. Setting 1
  // changes nothing, so redo and the saved mark survive; setting 3 extends the reopened step and
  // ends both.
  for (const int value : {1, 3}) {
    manager.OpenOperation(kCode, "Macro");
    cells[0].Set(value);
    manager.CommitOperation();
    EXPECT_EQ(manager.HasRedo(), value == 1);
    EXPECT_EQ(manager.IsModified(), value != 1);
  }
  // The 3 was added to the step that had set 1, so one undo goes back past both values to 0.
  manager.UndoCommand();
  EXPECT_EQ(cells[0].value, 0);
}

TEST_F(UndoHistory, TheSavedMarkFollowsItsState) {
  // A hundred steps fill the history, so Edit(101) pushes out the oldest one. The mark has to move
  // along with the remaining steps, or the undo after it would not be seen as a return to the
  // saved state.
  for (int value = 1; value <= 100; ++value) Edit(value);
  manager.MarkSaved();
  Edit(101);
  EXPECT_TRUE(manager.IsModified() && manager.IsHistoryChanged());
  manager.UndoCommand();
  EXPECT_FALSE(manager.IsModified());
  manager.UndoCommand();
  // Two undos led to 99, one step before the saved 100. This edit brings the history to the same
  // depth as the saved state but with another value, so depth alone must not decide whether the
  // model is modified.
  Edit(-1);
  EXPECT_TRUE(manager.IsModified());
}

TEST_F(UndoHistory, AbortRollsBackAtTheLastLevelAndRedoRollsBackFirst) {
  manager.StartOperation(kCode, "Outer");
  manager.StartOperation(kCode, "Inner");
  cells[0].Set(1);
  // This abort merely leaves the inner level, so the change stays. The next one leaves the outer
  // level and rolls it back.
  manager.AbortOperation(0, true);
  EXPECT_EQ(cells[0].value, 1);
  manager.AbortOperation(0, true);
  EXPECT_EQ(cells[0].value, 0);
  manager.StartOperation(kCode, "Macro");
  cells[0].Set(2);
  // An operation is still open here, and redo must roll it back before anything else: the 2
  // returns to 0 and nothing stays open.
  manager.Redo();
  EXPECT_EQ(cells[0].value, 0);
  EXPECT_EQ(manager.GetOpenOperation(), nullptr);
}

TEST_F(UndoHistory, ACommitClosesEveryLevelAndOneWithNothingOpenStillNotifies) {
  struct Observer : quillo::IObserver {
    void OnNotification(const char* /*name*/, void* value) override { heard.push_back(*static_cast<int32_t*>(value)); }
    std::vector<int32_t> heard;
  } observer;
  utils::ObserverRegistration registration(&observer, "Undo Notification");

  manager.StartOperation(kCode, "Outer");
  manager.StartOperation(kCode, "Inner");
  manager.AbortOperation(0, true);
  EXPECT_EQ(manager.GetNestingDepth(), 1);
  cells[0].Set(1);
  EXPECT_NE(manager.CommitOperation(), 0);
  EXPECT_EQ(manager.GetNestingDepth(), 0);
  EXPECT_EQ(manager.GetOpenOperation(), nullptr);
  EXPECT_FALSE(manager.IsHistoryChanged());

  // With nothing open the commit returns 0 and yet sets the changed flag, which the commit with a
  // real change had left off.
  EXPECT_EQ(manager.CommitOperation(), 0);
  EXPECT_TRUE(manager.IsHistoryChanged());
  {
    const ScopedUndoRecording off(false);
    EXPECT_EQ(manager.StartOperation(kCode, "Macro"), nullptr);
    EXPECT_EQ(manager.OpenOperation(kCode, "Macro"), nullptr);
    EXPECT_EQ(manager.CommitOperation(), 0);
  }
  // The 1 comes from the abort and the three zeros from the commits, including the one made while
  // recording is off. The refused attempts to start and open an operation there add nothing.
  EXPECT_THAT(observer.heard, testing::ElementsAre(1, 0, 0, 0));
  EXPECT_EQ(cells[0].value, 1);
}

// Follows who owns an entity as it leaves the model and returns. While the operation holds it, its
// identifier has the opposite sign; undo restores the sign and the attributes, at the same
// addresses as before.
TEST_F(UndoHistory, TheOperationHoldsWhatIsOutOfTheModelWithItsIdNegated) {
  auto* erased = new Cell;
  auto* notes = new CAttributeNamed("notes");
  erased->AddAttribute(notes);
  notes->SetValue("key", CTypedValue(int32_t{5}));
  const int32_t id = erased->GetId();
  manager.StartOperation(kCode, "Macro");
  erased->Erase();
  manager.CommitOperation();
  EXPECT_EQ(erased->GetId(), -id);
  manager.UndoCommand();
  EXPECT_EQ(erased->GetId(), id);
  EXPECT_FALSE(erased->IsErased());
  // The operation held the attributes too, and the entity kept its way to them.
  ASSERT_NE(erased->GetAttributeContainer(), nullptr);
  EXPECT_EQ(erased->GetAttributeContainer()->GetAt(0), notes);
  EXPECT_EQ(notes->GetRefCount(), 1);
  EXPECT_EQ(notes->GetValue("key").GetInt(), 5);
  manager.RedoGroup();
  EXPECT_EQ(erased->GetId(), -id);
  manager.UndoCommand();

  // Reports its destruction through an outside flag, because the object itself cannot be asked
  // once it is freed.
  struct Tracked : Cell {
    explicit Tracked(bool& freed) : freed(freed) {}
    ~Tracked() override { freed = true; }
    bool& freed;
  };
  bool freed = false;
  manager.StartOperation(kCode, "Macro");
  auto* created = new Tracked(freed);
  manager.CommitOperation();
  manager.UndoCommand();
  EXPECT_LT(created->GetId(), 0);
  EXPECT_FALSE(freed);
  // Undoing the creation gave the entity to the redo side of the history, so dropping the redo
  // steps is what frees it.
  manager.ClearRedo();
  EXPECT_TRUE(freed);

  // With recording off the entity is freed here and not handed to the history once more.
  const ScopedUndoRecording off(false);
  erased->Erase();
}

TEST_F(UndoHistory, DeletingAnOperationSwallowsWhatAnEntitysEndThrowsAndStillFreesTheOthers) {
  EXPECT_TRUE(CUndoManager::DeleteOperation(nullptr));
  EXPECT_TRUE(CUndoManager::DeleteOperation(std::make_unique<CUndoOperation>(kCode, "Macro", manager, false)));

  struct Tracked : Cell {
    explicit Tracked(bool& freed) : freed(freed) {}
    ~Tracked() override { freed = true; }
    bool& freed;
  };
  auto* refusing = new Cell;
  bool freed = false;
  auto* tracked = new Tracked(freed);
  // The watcher throws when the entity it watches comes to its end. That entity is recorded first,
  // so freeing the second one shows that the deletion went on after the exception.
  ErasureWatcher watcher([](CEntity*) { throw std::runtime_error("no end"); });
  watcher.Watch(refusing);
  auto operation = std::make_unique<CUndoOperation>(kCode, "Macro", manager, false);
  operation->RecordErased(refusing);
  operation->RecordErased(tracked);
  EXPECT_FALSE(CUndoManager::DeleteOperation(std::move(operation)));
  EXPECT_TRUE(freed);
  // Given up by the operation, the entity is its creator's again.
  delete refusing;
}

TEST_F(UndoHistory, LinkedOperationsAreOneStep) {
  Edit(1);
  // The third edit is linked to this one, so a single undo goes from 3 to 1 without stopping at 2,
  // and a single redo goes all the way back.
  Edit(2);
  Edit(3, /*continue_previous=*/true);
  manager.UndoCommand();
  EXPECT_EQ(cells[0].value, 1);
  manager.RedoGroup();
  EXPECT_EQ(cells[0].value, 3);
}

TEST_F(UndoHistory, AFreshProcessLogsEachStep) {
  // In this style the child process runs the test binary anew, so its log starts empty and its
  // operation numbers at 1, whatever other tests have done before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Failed expectations inside the child would not reach the parent's results, so the checks are
  // gathered as flags and reported through the exit code.
  const auto run = [&] {
    Edit(1);
    manager.UndoCommand();
    manager.RedoGroup();
    const auto log = [] { return ReadTestFile(CUndoLog::GetGlobalPath().ToUTF8()); };
    const bool began_well = log() == "Start(Macro)Commit(1)\nUndo(Macro)\nRedo(Macro)\n";
    // Named for the time of its first entry, whose colons the joining to the temporary folder replaces, and for its
    // owner's eyes only.
    const std::filesystem::path path = CUndoLog::GetGlobalPath().ToUTF8();
    const bool named_well =
        std::regex_match(path.filename().string(), std::regex(R"(BrixelonUndo-\d{4}-\d\d-\d\d-\d\d_\d\d_\d\d\.log)")) &&
        std::filesystem::equivalent(path.parent_path(), std::getenv("TMPDIR"));
    const bool kept_private = (std::filesystem::status(path).permissions() & std::filesystem::perms::all) ==
                              (std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Together with the first edit these make 101 steps, one more than the history keeps, so the
    // log ends with the removal of operation 1.
    for (int value = 2; value <= 101; ++value) Edit(value);
    const bool dropped_well = log().ends_with("Commit(101)\n~UndoOp(1)\n");
    // The interface's general code is opened and committed without an entry.
    manager.UndoCommand();
    manager.OpenOperation(OperationCode::kGeneral, "Quiet");
    cells[0].Set(7);
    manager.CommitOperation(kCommitKeepingEmpty, /*skip_check=*/true);
    // Starting an operation writes an entry even under the general code, unlike opening one.
    // Nothing is changed in it, so no commit entry follows and the log ends right after the start.
    manager.StartOperation(OperationCode::kGeneral, "Started");
    manager.CommitOperation();
    const bool quiet_well = log().ends_with("~UndoOp(1)\nUndo(Macro)\nStart(Started)");
    std::exit(began_well && named_well && kept_private && dropped_well && quiet_well ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TestTempFolder())) {
    EXPECT_NE(entry.path().extension(), ".log");
  }
}

// An entity without attributes may have no container at all, which counts as 0.
int AttributeCountOf(const CEntity& entity) {
  const CAttributeContainer* container = entity.GetAttributeContainer();
  return container ? container->GetCount() : 0;
}

// Another model may free what this history would otherwise name: its root and the dictionary the root took.
TEST(UndoAcrossModels, ACommitLetsGoOfWhatAnotherModelHolds) {
  const ModelPtr own = NewModel();
  ModelPtr other = NewModel();
  const ScopedUndoRecording recording(true);
  CUndoManager& manager = *own->GetUndoManager();
  // Changes to both models go to this one manager while the operation is open; the commit then has
  // to keep its own model's change and drop the other.
  const ScopedUndoManager current(&manager);
  CComponent& own_root = *own->GetRootComponent();
  CComponent& other_root = *other->GetRootComponent();
  manager.StartOperation(kCode, "Macro");
  own_root.AddAttribute(new CAttributeNamed("own"));
  other_root.AddAttribute(new CAttributeNamed("other"));
  manager.CommitOperation();

  manager.UndoCommand();
  EXPECT_EQ(AttributeCountOf(own_root), 0);
  EXPECT_EQ(AttributeCountOf(other_root), 1) << "the other model's change is no part of this history";
  manager.RedoGroup();
  EXPECT_EQ(AttributeCountOf(own_root), 1);

  // Released behind the history's back, as a host may; reopening and committing the step reads nothing of it.
  {
    const ScopedUndoRecording off(false);
    other = nullptr;
  }
  // The second attribute joins the step that added the first, so a single undo takes the root from
  // two attributes to none.
  manager.OpenOperation(kCode, "Macro");
  own_root.AddAttribute(new CAttributeNamed("more"));
  manager.CommitOperation();
  manager.UndoCommand();
  EXPECT_EQ(AttributeCountOf(own_root), 0);
}

TEST(DatabaseListeners, RegistrationsWaitButARemovedListenerIsNotCalled) {
  CDBListenerBroadcaster broadcaster;
  const auto broadcast = [&] { broadcaster.BroadcastOperationStart(OperationKind::kRecorded, kCode); };
  Listener first, late, cancelled;
  auto doomed = std::make_unique<Listener>();
  broadcaster.AddListener(&first);
  broadcaster.AddListener(doomed.get());
  // The reaction does its work once. Its own broadcast calls this listener again, but by then
  // doomed is null and the call returns at once, which prevents endless recursion. The listener
  // thus gets two calls from the first broadcast and one from the second, three in all, while
  // late, added during the first, is called in the second only.
  first.react = [&] {
    if (!doomed) return;
    broadcaster.RemoveListener(doomed.get());
    doomed.reset();
    broadcaster.AddListener(&late);
    broadcaster.RemoveListener(&cancelled);
    broadcaster.AddListener(&cancelled);
    broadcast();
  };
  broadcast();
  broadcast();
  EXPECT_THAT((std::array{first.calls, late.calls, cancelled.calls}), testing::ElementsAre(3, 1, 0));
}

using ModelEvents = ModelTest;

TEST_F(ModelEvents, EachRegistrationIsCalledAndAThrowStillEndsTheBroadcast) {
  struct Resets : CDBListener {
    void OnModelEvent(CBrixelonModel* model) override { heard.push_back(model); }
    std::vector<CBrixelonModel*> heard;
  } resets;
  CDBListenerBroadcaster broadcaster;
  const auto broadcast = [&] { broadcaster.BroadcastOperationStart(OperationKind::kRecorded, kCode); };
  Listener twice, after;
  broadcaster.AddListener(&twice);
  broadcaster.AddListener(&twice);
  broadcaster.AddListener(&after);
  broadcast();
  EXPECT_EQ(twice.calls, 2);
  twice.react = [] { throw std::runtime_error("listener"); };
  // The exception leaves at the first of the two registrations, so twice goes from 2 calls to 3
  // and after stays at 1.
  EXPECT_THROW(broadcast(), std::runtime_error);
  EXPECT_EQ(after.calls, 1);
  // The broadcast has ended, so one removal takes both registrations at once.
  broadcaster.RemoveListener(&twice);
  EXPECT_FALSE(broadcaster.HasListener(&twice));
  broadcast();
  EXPECT_THAT((std::array{twice.calls, after.calls}), testing::ElementsAre(3, 2));

  // The reset event passes on a model, and anything else as null.
  broadcaster.AddListener(&resets);
  Cell cell;
  broadcaster.BroadcastEntityEvent(EntityEvent::kModelReset, &cell);
  broadcaster.BroadcastEntityEvent(EntityEvent::kModelReset, &model);
  EXPECT_THAT(resets.heard, testing::ElementsAre(nullptr, &model));
}

// Recording is off, so erasing frees the links at once. The three links cover an entity that is
// driven, one that drives, and one linked to itself.
TEST(Relationships, APairIsHeldOnceAndAnEntityLetsGoOfWhatItDrivesFirst) {
  const ScopedUndoRecording off(false);
  CRelationshipMap map;
  Cell a, b, c;
  auto* const driven_by_c = new CRelationship(&c, &a);
  auto* const drives_b = new CRelationship(&a, &b);
  auto* const loop = new CRelationship(&b, &b);
  for (CRelationship* relationship : {driven_by_c, drives_b, loop}) ASSERT_TRUE(map.AddRelationship(relationship));
  CRelationship twin(&a, &b);
  EXPECT_FALSE(map.AddRelationship(&twin));
  EXPECT_EQ(map.GetCount(), 3);

  // Putting c in place of b must change either end: the link from a now drives c, and the loop on
  // b becomes a loop on c.
  map.ReplaceEntity(&b, &c);
  EXPECT_EQ(drives_b->GetDriven(), &c);
  EXPECT_THAT((std::array{loop->GetDriving(), loop->GetDriven()}), testing::Each(&c));

  std::vector<CEntity*> erased;
  ErasureWatcher watcher([&](CEntity* entity) { erased.push_back(entity); });
  for (CRelationship* relationship : map.ToVector()) watcher.Watch(relationship);
  // The link that a drives goes before the link that drives a, although it was added later. The
  // loop on c does not touch a and remains.
  map.EraseRelationshipsOf(&a);
  EXPECT_THAT(erased, testing::ElementsAre(static_cast<CEntity*>(drives_b), static_cast<CEntity*>(driven_by_c)));
  EXPECT_EQ(map.GetCount(), 1);
  map.EraseAll(/*clear=*/true);
}

TEST(BackReferences, AnEntrySurvivesWhatItsReferrersDo) {
  CBackReferenceMap references;
  Cell target, first, second;
  int calls = 0;
  references.Add(&target, &first);
  references.Add(&target, &second);
  second.react = [&] { ++calls; };
  first.react = [] { throw std::runtime_error("referrer"); };
  // The exception must not leave the entry marked as being notified, or the later call would reach
  // nobody.
  EXPECT_THROW(references.Notify(&target, ReferenceEvent::kSplit, nullptr), std::runtime_error);
  // The nested call must not start the walk over, or this reaction would call itself without end.
  // The entry is then changed and removed while the outer walk is still on it.
  first.react = [&] {
    references.Notify(&target, ReferenceEvent::kSplit, nullptr);
    references.Remove(&target, &first);
    references.Add(&target, &second);
    references.RemoveEntry(&target);
  };
  references.Notify(&target, ReferenceEvent::kSplit, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(references.NewIterator(&target), nullptr);
}

TEST(BackReferences, TheMatchWalkGivesTheAcceptedReferencedOldestFirstAndADisabledMapStandsStill) {
  const ScopedUndoRecording off(false);
  CBackReferenceMap references;
  Cell first, second, third, referrer;
  int calls = 0;
  referrer.react = [&] { ++calls; };
  // The entities are added in another order than they were made, so the walk's result, first and
  // then third, shows that it sorts them by age and not by registration.
  for (Cell* referenced : {&third, &first, &second}) references.Add(referenced, &referrer);
  const auto walk =
      CBackReferenceMatchIterator::Create(&references, [&](const CEntity* entity) { return entity != &second; });
  std::vector<CEntity*> met;
  for (CEntity* entity = nullptr; walk->Next(entity);) met.push_back(entity);
  EXPECT_THAT(met, testing::ElementsAre(static_cast<CEntity*>(&first), static_cast<CEntity*>(&third)));
  walk->Reset();
  CEntity* again = nullptr;
  EXPECT_TRUE(walk->Next(again) && again == &first);
  CEntity* untouched = &second;
  // A walk made without a map ends at once and leaves the caller's variable as it was.
  EXPECT_FALSE(CBackReferenceMatchIterator::Create(nullptr)->Next(untouched));
  EXPECT_EQ(untouched, &second);

  references.SetEnabled(false);
  references.Add(&first, &third);
  references.Remove(&first, &referrer);
  references.Notify(&first, ReferenceEvent::kSplit, nullptr);
  EXPECT_EQ(calls, 1);
  const std::unique_ptr<IEntityIterator> referrers = references.NewIterator(&first);
  ASSERT_NE(referrers, nullptr);
  // The list still holds the referrer alone, so neither the Add nor the Remove made while the map
  // was disabled had any effect.
  std::vector<CEntity*> listed;
  for (CEntity* entity = nullptr; referrers->Next(entity);) listed.push_back(entity);
  EXPECT_THAT(listed, testing::ElementsAre(static_cast<CEntity*>(&referrer)));
}

// A referrer may register with one model and end while another is current, so it cannot unregister itself.
TEST(BackReferences, AReferrerLeavesEveryEntryWhenItEnds) {
  const ScopedUndoRecording off(false);
  CBackReferenceMap references;
  Cell first_target, second_target, witness;
  auto* leaving = new Cell;
  references.Add(&first_target, leaving);
  references.Add(&second_target, leaving);
  references.Add(&second_target, &witness);
  leaving->Erase();
  EXPECT_EQ(references.NewIterator(&first_target), nullptr);

  // One that ends while its entry is being notified leaves a gap that the rest of the walk passes.
  auto* late = new Cell;
  references.Add(&second_target, late);
  int calls = 0;
  late->react = [&] { ++calls; };
  witness.react = [&] {
    ++calls;
    // The pointer is cleared before the erasure, so the second notification does not erase the
    // entity again. Its own reaction never runs, which is why the count grows by one each time.
    if (late) std::exchange(late, nullptr)->Erase();
  };
  references.Notify(&second_target, ReferenceEvent::kSplit, nullptr);
  EXPECT_EQ(calls, 1);
  references.Notify(&second_target, ReferenceEvent::kSplit, nullptr);
  EXPECT_EQ(calls, 2);
}

using Dependents = ModelTest;

TEST_F(Dependents, AChainOfReferrersIsFollowedToItsEndAndARemovedReferrerIsPassedOver) {
  // Following this chain by recursion would nest about 50,000 calls deep and could exhaust the
  // stack. The starting cell counts among its own dependents, hence the full size of the chain in
  // the sum below.
  std::vector<Cell> chain(50'000);
  for (size_t link = 1; link < chain.size(); ++link) chain[link - 1].AddReferrer(&chain[link]);
  const EntityPtr<Cell> tail(new Cell);
  chain.back().AddReferrer(tail.get());
  tail->AddAttribute(new CAttribute);
  CEntitySet dependents;
  EXPECT_TRUE(chain.front().CollectDependents(dependents));
  // With the tail, its attribute container and the attribute.
  EXPECT_EQ(dependents.GetCount(), static_cast<int>(chain.size()) + 3);
  // These entities are all in the set already, so nothing is added and the result is false.
  EXPECT_FALSE(chain.back().CollectDependents(dependents));

  Cell target, leaving, staying;
  target.AddReferrer(&leaving);
  target.AddReferrer(&staying);
  CEntitySet collected;
  // The collecting runs while the target is still notifying, right after the removal. It must find
  // the target itself and the staying referrer, but not the one just removed.
  leaving.react = [&] {
    target.RemoveReferrer(&leaving);
    target.CollectDependents(collected);
  };
  target.NotifyReferrers(ReferenceEvent::kSplit);
  EXPECT_EQ(collected.GetCount(), 2);
  EXPECT_TRUE(collected.Contains(&staying));
}

TEST_F(Dependents, ARelationshipBringsItsDrivenEntityOrTheAncestorBesideTheDriverOnce) {
  CComponent& root = *model.GetRootComponent();
  CRelationshipMap& map = *root.GetRelationshipMap();
  Cell driver, partner, holder, nested, stranger;
  for (Cell* cell : {&driver, &partner, &holder}) CEntity::SetParent(cell, &root);
  // A nested cell is not a sibling of the driver, so its holder, which has the same parent as the
  // driver, is collected in its place. The stranger has no such ancestor and brings neither itself
  // nor its link.
  CEntity::SetParent(&nested, &holder);
  std::vector<CRelationship*> links;
  for (auto [from, to] : std::initializer_list<std::pair<Cell*, Cell*>>{
           {&driver, &partner}, {&partner, &driver}, {&driver, &nested}, {&driver, &stranger}}) {
    links.push_back(new CRelationship(from, to));
    ASSERT_TRUE(map.AddRelationship(links.back()));
  }
  CEntitySet dependents;
  EXPECT_TRUE(driver.CollectDependents(dependents));
  EXPECT_EQ(dependents.ToVector(), (std::vector<CEntity*>{&driver, &partner, &holder, links[0], links[1], links[2]}));
  // The links have to go before the local cells they point to are destroyed.
  map.EraseAll(true);
}

TEST_F(UndoHistory, EachStepPostsItsNotifications) {
  struct Observer : quillo::IObserver {
    void OnNotification(const char* name, void* value) override {
      // Keeps the first letter of the name and the number, so the string shows how the two kinds
      // of notification follow one another.
      heard += name[0] + std::to_string(*static_cast<int32_t*>(value)) + " ";
    }
    std::string heard;
  } observer;
  utils::ObserverRegistration registration(&observer, "API Notification");
  registration.Observe("Undo Notification");
  const auto heard = [&] { return std::exchange(observer.heard, {}); };
  Edit(1);
  EXPECT_EQ(heard(), "A0 A1 U0 ");
  // The cell already holds 1, so this step changes nothing, and its last notification carries 4
  // where a commit with a change sends 0.
  Edit(1);
  EXPECT_EQ(heard(), "A0 A1 U4 ");
  manager.UndoCommand();
  manager.RedoGroup();
  // Nothing is open at this point, yet the abort posts its two notifications all the same.
  manager.AbortOperation(0, true);
  EXPECT_EQ(heard(), "A1 U2 A1 U3 A1 U1 ");
  // Under the general code neither opening nor committing posts an API notification; what remains
  // is the one from the history.
  manager.OpenOperation(OperationCode::kGeneral, "Macro");
  manager.CommitOperation(kCommitKeepingEmpty);
  EXPECT_EQ(heard(), "U0 ");
}

}  // namespace
