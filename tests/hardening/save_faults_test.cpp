#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "brixelon/brixelon.h"
#include "fuzz/every_class_model.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "quillo/utils/ref_ptr.h"
#include "tests/hardening/file_call_faults.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

/// The head of a model file, which holds the time of its save.
constexpr size_t kHeadSize = 128;

/// Whether two files of one model differ at most in the time of their save.
bool SameButForTheTimeOfSave(const std::string& a, const std::string& b) {
  return a.size() == b.size() && a.compare(kHeadSize, std::string::npos, b, kHeadSize) == 0;
}

/// A model of `count` unit squares side by side.
BXModelHandle SquaresModel(uint32_t count) {
  BXModelHandle model = nullptr;
  EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  BXEntitiesHandle entities = nullptr;
  BXModelGetEntities(model, &entities);
  std::vector<BXFaceHandle> faces(count);
  for (uint32_t i = 0; i < count; ++i) {
    const double x = 2.0 * i;
    const BXPoint3d corners[] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
    EXPECT_EQ(BXFaceCreateSimple(&faces[i], corners, 4), BX_RESULT_SUCCESS);
  }
  EXPECT_EQ(BXEntitiesAddFaces(entities, count, faces.data()), BX_RESULT_SUCCESS);
  return model;
}

/// The model that holds every class that a file can, loaded through the interface as a host would load it.
BXModelHandle EveryClassModel() {
  std::string bytes;
  {
    const auto model = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
    const CurrentModelGuard current(model.get());
    fuzzing::FillWithEveryClass(*model, TestFolder().string());
    bytes = fuzzing::SaveModelToBytes(*model, 16000, false);
  }
  WriteTestFile("every_class.bxm", bytes);
  BXModelHandle model = nullptr;
  EXPECT_EQ(BXModelCreateFromFile(&model, "every_class.bxm"), BX_RESULT_SUCCESS);
  return model;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

/// A folder that holds only the target of the saves, first written with the file of a small model, and the bytes that
/// a save of the new model writes.
class SaveFaults : public testing::Test {
 protected:
  SaveFaults() {
    BXInitialize();
    fs::create_directory("saves");
    BXModelHandle old_model = SquaresModel(1);
    EXPECT_EQ(BXModelSaveToFile(old_model, "saves/target.bxm"), BX_RESULT_SUCCESS);
    BXModelRelease(&old_model);
    old_bytes_ = ReadTestFile("saves/target.bxm");
    new_model_ = EveryClassModel();
    EXPECT_EQ(BXModelSaveToFile(new_model_, "reference.bxm"), BX_RESULT_SUCCESS);
    new_bytes_ = ReadTestFile("reference.bxm");
  }
  ~SaveFaults() override { BXModelRelease(&new_model_); }

  /// A failed save gives 7 and leaves the old file whole; one that succeeds leaves the whole new one. Either way
  /// nothing else is left in the folder.
  void ExpectOldOrNewFile(BXResult result) const {
    EXPECT_THAT(result, testing::AnyOf(BX_RESULT_SUCCESS, BX_RESULT_FILE_ERROR));
    const std::string bytes = ReadTestFile("saves/target.bxm");
    if (result == BX_RESULT_SUCCESS) {
      EXPECT_TRUE(SameButForTheTimeOfSave(bytes, new_bytes_));
    } else {
      EXPECT_EQ(bytes, old_bytes_);
    }
    EXPECT_THAT(NamesIn("saves"), testing::ElementsAre("target.bxm"));
  }

  void RestoreOldFile() const { WriteTestFile("saves/target.bxm", old_bytes_); }

  std::string old_bytes_;
  std::string new_bytes_;
  BXModelHandle new_model_ = nullptr;
};

TEST_F(SaveFaults, ASecondSaveOfAnUnchangedModelWritesTheSameBytesButForTheTime) {
  // The tests below tell the new file by its bytes.
  ASSERT_EQ(BXModelSaveToFile(new_model_, "again.bxm"), BX_RESULT_SUCCESS);
  EXPECT_TRUE(SameButForTheTimeOfSave(ReadTestFile("again.bxm"), new_bytes_));
  EXPECT_FALSE(SameButForTheTimeOfSave(old_bytes_, new_bytes_));
}

TEST_F(SaveFaults, AFailureOfAnyWriteFlushOrRenameGives7AndLeavesTheOldFileWhole) {
  for (const FileCall call : {FileCall::kWrite, FileCall::kSync, FileCall::kRename}) {
    int calls = 0;
    {
      const FileCallFault counting(call, 0, 0);
      ASSERT_EQ(BXModelSaveToFile(new_model_, "counted.bxm"), BX_RESULT_SUCCESS);
      calls = counting.GetCallCount();
    }
    ASSERT_GT(calls, 0);
    for (int failing = 1; failing <= calls; ++failing) {
      SCOPED_TRACE(testing::Message() << "call kind " << static_cast<int>(call) << ", failing call " << failing);
      RestoreOldFile();
      BXResult result;
      {
        const FileCallFault fault(call, failing, EIO);
        result = BXModelSaveToFile(new_model_, "saves/target.bxm");
      }
      // Only the flush of the folder comes after the file is in place; everything before it must fail the save.
      if (call != FileCall::kSync || failing < calls) {
        EXPECT_EQ(result, BX_RESULT_FILE_ERROR);
      }
      ExpectOldOrNewFile(result);
    }
  }
  RestoreOldFile();
  EXPECT_EQ(BXModelSaveToFile(new_model_, "saves/target.bxm"), BX_RESULT_SUCCESS);
  ExpectOldOrNewFile(BX_RESULT_SUCCESS);
}

TEST_F(SaveFaults, AFailedSaveToANewNameLeavesNoFile) {
  for (const FileCall call : {FileCall::kWrite, FileCall::kSync, FileCall::kRename}) {
    const FileCallFault fault(call, 1, EIO);
    EXPECT_EQ(BXModelSaveToFile(new_model_, "saves/new.bxm"), BX_RESULT_FILE_ERROR);
    EXPECT_THAT(NamesIn("saves"), testing::ElementsAre("target.bxm"));
  }
}

TEST_F(SaveFaults, AFullDiskGives7AndLeavesTheOldFileWhole) {
  const uint64_t size = new_bytes_.size();
  for (const uint64_t free_bytes : {uint64_t{0}, uint64_t{1}, uint64_t{4095}, uint64_t{4096}, size / 2, size - 1}) {
    SCOPED_TRACE(free_bytes);
    RestoreOldFile();
    BXResult result;
    {
      const FullDisk full(free_bytes);
      result = BXModelSaveToFile(new_model_, "saves/target.bxm");
    }
    EXPECT_EQ(result, BX_RESULT_FILE_ERROR);
    ExpectOldOrNewFile(result);
  }
  const FullDisk roomy(size);
  EXPECT_EQ(BXModelSaveToFile(new_model_, "saves/target.bxm"), BX_RESULT_SUCCESS);
  ExpectOldOrNewFile(BX_RESULT_SUCCESS);
}

TEST_F(SaveFaults, ASaveOverAnExistingFileKeepsItsPermissions) {
  for (const fs::perms permissions : {fs::perms(0600), fs::perms(0640), fs::perms(0644), fs::perms(0660),
                                      fs::perms(0666), fs::perms(0700), fs::perms(0755), fs::perms(0604)}) {
    SCOPED_TRACE(static_cast<int>(permissions));
    RestoreOldFile();
    fs::permissions("saves/target.bxm", permissions);
    ASSERT_EQ(BXModelSaveToFile(new_model_, "saves/target.bxm"), BX_RESULT_SUCCESS);
    EXPECT_EQ(fs::status("saves/target.bxm").permissions(), permissions);
    ExpectOldOrNewFile(BX_RESULT_SUCCESS);
  }
}

TEST_F(SaveFaults, ASaveThroughALinkReplacesTheFileThatItLeadsToAndKeepsTheLink) {
  // The link lies in another folder than its file, and the draft goes beside the file.
  fs::create_directory("elsewhere");
  WriteTestFile("elsewhere/model.bxm", old_bytes_);
  fs::permissions("elsewhere/model.bxm", fs::perms(0640));
  fs::create_symlink("../elsewhere/model.bxm", "saves/link.bxm");
  const auto expect_link_to = [&](const std::string& bytes) {
    EXPECT_EQ(fs::read_symlink("saves/link.bxm"), "../elsewhere/model.bxm");
    EXPECT_EQ(fs::status("elsewhere/model.bxm").permissions(), fs::perms(0640));
    EXPECT_THAT(NamesIn("saves"), testing::ElementsAre("link.bxm", "target.bxm"));
    EXPECT_THAT(NamesIn("elsewhere"), testing::ElementsAre("model.bxm"));
    EXPECT_TRUE(SameButForTheTimeOfSave(ReadTestFile("elsewhere/model.bxm"), bytes));
  };
  {
    const FileCallFault fault(FileCall::kRename, 1, EIO);
    EXPECT_EQ(BXModelSaveToFile(new_model_, "saves/link.bxm"), BX_RESULT_FILE_ERROR);
  }
  expect_link_to(old_bytes_);
  ASSERT_EQ(BXModelSaveToFile(new_model_, "saves/link.bxm"), BX_RESULT_SUCCESS);
  expect_link_to(new_bytes_);
  EXPECT_EQ(ReadTestFile("saves/target.bxm"), old_bytes_);
}

/// Saves the model of the file at `source` over `target` in a child process, which is killed once it has been
/// saving for `delay`.
void SaveAndKill(const std::string& source, const std::string& target, std::chrono::microseconds delay) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    BXModelHandle model = nullptr;
    if (BXModelCreateFromFile(&model, source.c_str()) != BX_RESULT_SUCCESS) _exit(2);
    const char started = 1;
    if (write(ready[1], &started, 1) != 1) _exit(3);
    _exit(BXModelSaveToFile(model, target.c_str()) == BX_RESULT_SUCCESS ? 0 : 4);
  }
  close(ready[1]);
  char started = 0;
  const ssize_t received = read(ready[0], &started, 1);
  close(ready[0]);
  ASSERT_EQ(received, 1) << "the child could not load the model";
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
}

TEST(SaveKilled, AProcessKilledInMidSaveLeavesTheWholeOldFileOrTheWholeNewOne) {
  constexpr int kTrials = 16;
  constexpr int32_t kFaces = 20000;
  BXInitialize();
  {
    BXModelHandle old_model = SquaresModel(1);
    BXModelHandle big_model = SquaresModel(kFaces);
    ASSERT_EQ(BXModelSaveToFile(old_model, "target.bxm"), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelSaveToFile(big_model, "big.bxm"), BX_RESULT_SUCCESS);
    BXModelRelease(&old_model);
    BXModelRelease(&big_model);
  }
  const std::string old_bytes = ReadTestFile("target.bxm");
  // A model that is loaded and saved unchanged writes the bytes that it was read from, but for the time of the save.
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, "big.bxm"), BX_RESULT_SUCCESS);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(BXModelSaveToFile(reloaded, "resaved.bxm"), BX_RESULT_SUCCESS);
  const auto save_time =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  BXModelRelease(&reloaded);
  const std::string new_bytes = ReadTestFile("resaved.bxm");
  ASSERT_TRUE(SameButForTheTimeOfSave(new_bytes, ReadTestFile("big.bxm")));

  std::mt19937 random(16);
  // Some kills come after the save, in the time that ending the process takes.
  std::uniform_int_distribution<int64_t> delay(0, save_time.count() * 5 / 4);
  int old_files = 0;
  int new_files = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    WriteTestFile("target.bxm", old_bytes);
    SaveAndKill("big.bxm", "target.bxm", std::chrono::microseconds(delay(random)));
    const std::string bytes = ReadTestFile("target.bxm");
    if (bytes == old_bytes) {
      ++old_files;
    } else {
      ++new_files;
      ASSERT_TRUE(SameButForTheTimeOfSave(bytes, new_bytes)) << "the target is neither the old file nor the new one";
      BXModelHandle saved = nullptr;
      ASSERT_EQ(BXModelCreateFromFile(&saved, "target.bxm"), BX_RESULT_SUCCESS);
      BXModelStatistics statistics{};
      BXModelGetStatistics(saved, &statistics);
      EXPECT_EQ(statistics.faces, kFaces);
      BXModelRelease(&saved);
    }
    // A killed save may leave its draft beside the target, but never in its place.
    for (const std::string& name : NamesIn(".")) {
      if (name != "target.bxm" && name != "big.bxm" && name != "resaved.bxm") fs::remove(name);
    }
  }
  EXPECT_GT(old_files, 0);
  RecordProperty("old files", old_files);
  RecordProperty("new files", new_files);
}

}  // namespace
