/*
 * Damages saved model files and checks that a load then either returns a result code or gives a
 * usable model. EveryClassFile makes the bytes of a good file; the tests cut them short or change
 * one byte and pass them to RunModelFile, where an empty string counts as a pass. Another test
 * loads cut files while a second model is open, and compares snapshots of process state, temporary
 * files and statistics from before and after. The last test checks that the good file holds the
 * classes whose loading the damage is meant to reach.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "fuzz/entries.h"
#include "fuzz/every_class_model.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_report.h"
#include "model/schemas/document_persister.h"
#include "quillo/mfc/runtime_class.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/ref_ptr.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

struct Variant {
  int32_t version;
  /// Saved with the check before saving switched on, which sets the validated flag, so that the load checks nothing.
  bool validated;
};

/// The newest and oldest versions, and those where the record of the model changes most, with either flag.
constexpr Variant kVariants[] = {{16000, false}, {16000, true}, {8000, true}, {6000, false}, {3000, false}};

std::string EveryClassFile(const Variant& variant) {
  const auto model = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
  // Declared after the model, so it is destroyed first, while the model is still held. The filling
  // and the save both run with this model as the current one.
  const CurrentModelGuard current(model.get());
  fuzzing::FillWithEveryClass(*model, TestFolder().string());
  return fuzzing::SaveModelToBytes(*model, variant.version, variant.validated);
}

// A view, not a copy: the string must outlive it. A temporary such as bytes.substr(0, length)
// lasts until the end of the full expression, which is long enough for the call that takes the
// view.
std::span<const uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

/// Every length below kEveryLengthBelow, then about kSampledLengths more spread over the rest of the file.
std::vector<size_t> CutLengths(size_t size) {
  constexpr size_t kEveryLengthBelow = 384;
  constexpr size_t kSampledLengths = 300;
  std::vector<size_t> lengths;
  for (size_t length = 0; length < std::min(size, kEveryLengthBelow); ++length) lengths.push_back(length);
  // The inner min keeps the unsigned subtraction from wrapping when the file is shorter than 384
  // bytes, and the max keeps the step from being 0. A file of 3384 bytes leaves 3000, so the step
  // is 10 and the lengths go 384, 394, up to 3374. The full size is not among them.
  const size_t step = std::max<size_t>(1, (size - std::min(size, kEveryLengthBelow)) / kSampledLengths);
  for (size_t length = kEveryLengthBelow; length < size; length += step) lengths.push_back(length);
  return lengths;
}

class BadModelFiles : public testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so this runs before each test body,
  // including those of the parameterized class below.
  BadModelFiles() { BXInitialize(); }
};

/// Each variant of the file is a test of its own, so that they run side by side.
class BadModelFileVariants : public BadModelFiles, public testing::WithParamInterface<Variant> {};

INSTANTIATE_TEST_SUITE_P(Versions, BadModelFileVariants, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant>& info) {
                           // Test names must be unique within the suite, and two variants share
                           // version 16000: the suffix makes them "16000" and "16000Validated".
                           return std::to_string(info.param.version) + (info.param.validated ? "Validated" : "");
                         });

TEST_F(BadModelFiles, TheWholeFileOfEveryClassLoadsWalksMeshesAndSavesInEachVariant) {
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.version);
    const std::string bytes = EveryClassFile(variant);
    const std::string path = fuzzing::WriteScratchFile("whole.bxm", AsBytes(bytes));
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&model, path.c_str()), BX_RESULT_SUCCESS);
    BXModelStatistics statistics{};
    BXModelGetStatistics(model, &statistics);
    // Lower bounds only: they show that the load gave a filled model, and they hold when
    // FillWithEveryClass adds more.
    EXPECT_GE(statistics.faces, 2);
    EXPECT_GE(statistics.component_definitions, 2);
    BXModelRelease(&model);
    EXPECT_EQ(fuzzing::RunModelFile(AsBytes(bytes)), "");
  }
}

TEST_P(BadModelFileVariants, AFileCutAtAnyLengthGivesAResultCodeAndWhatLoadsWalksMeshesAndSaves) {
  const std::string bytes = EveryClassFile(GetParam());
  // The lengths start at 0, so the empty file is tried too. The first length that fails ends the
  // test for this variant.
  for (const size_t length : CutLengths(bytes.size())) {
    ASSERT_EQ(fuzzing::RunModelFile(AsBytes(bytes.substr(0, length))), "") << "cut at " << length;
  }
}

TEST_P(BadModelFileVariants, AFileWithOneByteChangedGivesAResultCodeAndWhatLoadsWalksMeshesAndSaves) {
  constexpr size_t kEveryByteBelow = 160;  // the head, the class-version table and the first records
  constexpr int kSampledBytes = 400;
  // A fixed seed, so that a failure comes back at the same byte on the next run.
  std::mt19937 random(16);
  const std::string bytes = EveryClassFile(GetParam());
  std::vector<size_t> positions;
  for (size_t at = 0; at < std::min(bytes.size(), kEveryByteBelow); ++at) positions.push_back(at);
  std::uniform_int_distribution<size_t> anywhere(0, bytes.size() - 1);
  // A position may come up twice or fall in the head again; each round starts from a fresh copy,
  // so changes never add up.
  for (int i = 0; i < kSampledBytes; ++i) positions.push_back(anywhere(random));
  // Starts at 1 because an XOR with 0 would leave the byte as it was. With 1, 0x41 becomes 0x40.
  std::uniform_int_distribution<int> change(1, 255);
  for (const size_t at : positions) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ change(random));
    ASSERT_EQ(fuzzing::RunModelFile(AsBytes(changed)), "") << "byte " << at << " made " << int{uint8_t(changed[at])};
  }
}

/// What a load may change for a while, and must give back.
struct ProcessState {
  // The initializers read the process when an object is made, so each ProcessState() is a snapshot
  // of that moment. Pointers are compared by address, not by what they point to.
  CBrixelonModel* current_model = GetCurrentModel();
  CUndoManager* current_undo_manager = GetCurrentUndoManager();
  bool recording = IsUndoRecording();
  int32_t save_version = mfc::GetSaveVersion();
  const mfc::CVersionMap* version_table = mfc::GetActiveVersionMap();
  bool checks_skipped = CheckValidity::IsValidityCheckSkipped();
  quillo::DocumentPersister* persister = quillo::DocumentPersister::GetCurrent();

  bool operator==(const ProcessState&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it when a comparison fails. The
// comparison takes in a new field by itself, but this text does not.
void PrintTo(const ProcessState& state, std::ostream* out) {
  *out << "current model " << state.current_model << ", undo manager " << state.current_undo_manager << ", recording "
       << state.recording << ", save version " << state.save_version << ", table " << state.version_table
       << ", checks skipped " << state.checks_skipped << ", persister " << state.persister;
}

// Folders are listed as well as files. Only paths are compared, so a file that was rewritten in
// place does not show up.
std::set<fs::path> FilesIn(const fs::path& folder) {
  std::set<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) files.insert(entry.path());
  return files;
}

BXModelStatistics StatisticsOf(BXModelHandle model) {
  BXModelStatistics statistics{};
  BXModelGetStatistics(model, &statistics);
  return statistics;
}

TEST_F(BadModelFiles, ARefusedFileLeavesNoTemporaryFileNorProcessStateAndSparesTheOtherOpenModels) {
  const std::string bytes = EveryClassFile({16000, false});
  const std::string good = (TestFolder() / "open.bxm").string();
  WriteTestFile(good, bytes);
  BXModelHandle open = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&open, good.c_str()), BX_RESULT_SUCCESS);
  const BXModelStatistics before = StatisticsOf(open);
  // Taken after the good model is open, so that what this model itself changed belongs to the
  // expected state.
  const ProcessState state;
  const std::set<fs::path> temporary_files = FilesIn(TestTempFolder());

  int refused = 0;
  // For 100000 bytes the step is 2000 and the cuts are 40, 2040, up to 98040, which is 50 files.
  // More than 40 must be refused, so at most 9 of these may load.
  for (size_t length = 40; length < bytes.size(); length += bytes.size() / 50) {
    const std::string path = (TestFolder() / "cut.bxm").string();
    WriteTestFile(path, bytes.substr(0, length));
    BXModelHandle model = nullptr;
    const BXResult result = BXModelCreateFromFile(&model, path.c_str());
    // A cut file may still load; it is then released and not counted, as the checks below are
    // about refused files.
    if (result == BX_RESULT_SUCCESS) {
      BXModelRelease(&model);
      continue;
    }
    ++refused;
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(ProcessState(), state) << "cut at " << length;
    EXPECT_EQ(FilesIn(TestTempFolder()), temporary_files) << "cut at " << length;
  }
  EXPECT_GT(refused, 40);

  const BXModelStatistics after = StatisticsOf(open);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  const std::string resaved = (TestFolder() / "resaved.bxm").string();
  // Equal statistics compare only counts, so the open model is also saved, and the result goes
  // through RunModelFile like the other files.
  EXPECT_EQ(BXModelSaveToFile(open, resaved.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&open), BX_RESULT_SUCCESS);
  EXPECT_EQ(fuzzing::RunModelFile(AsBytes(ReadTestFile(resaved))), "");
}

}  // namespace

namespace {

/// Whether the file holds a class record of the class: its schema as int16, the name's length as int16, then the name.
bool HoldsClassRecord(const std::string& bytes, const std::string& text) {
  // The length goes low byte first, so a name of 5 characters gives the bytes 5 and 0. Searching
  // for length and name together keeps a longer name that begins with the same letters from
  // matching.
  std::string length(2, '\0');
  length[0] = static_cast<char>(text.size() & 0xFF);
  length[1] = static_cast<char>(text.size() >> 8);
  return bytes.find(length + text) != std::string::npos;
}

/// The classes that a file of version 16000 never holds as objects.
const std::set<std::string> kNeverObjects = {
    // Records written in place, inside the model's or a component's record.
    "CVersionInfo", "CBrixelonModel", "CComponent", "CComponentBehavior", "CDefinitionList", "CLayerManager",
    "CMaterialManager", "CRelationshipMap", "CRenderingOptions", "CShadowInfo", "CPageList", "CTavikCS",
    "CDimensionStyle", "CTextStyle", "CFontManager", "CBxmStyleManager", "CWatermarkManager", "CTexture",
    // Bases, whose objects are always of a derived class.
    "CEntity", "CDrawingElement", "CAttribute", "CConstructionGeometry", "CDimension", "CBrixelonPage",
    // Only older files hold these.
    "CSchemaFile", "CSchemaFilterFile"};

TEST_F(BadModelFiles, TheFileOfEveryClassHoldsAnObjectOfEachClassThatIsWrittenAsAnObject) {
  const std::string bytes = EveryClassFile({16000, false});
  std::vector<std::string> missing;
  for (const mfc::CRuntimeClass* runtime_class = mfc::CRuntimeClass::GetFirst(); runtime_class;
       runtime_class = runtime_class->GetNext()) {
    const std::string name = runtime_class->GetName();
    // A class that is newly linked into the runtime list makes this test fail until the file holds
    // an object of it or kNeverObjects names it. The names are collected first, so that one run
    // reports them all.
    if (!kNeverObjects.contains(name) && !HoldsClassRecord(bytes, name)) missing.push_back(name);
  }
  EXPECT_THAT(missing, testing::IsEmpty());
}

}  // namespace
