// Writes the seed inputs of every fuzz target into a folder per target:
//
//     make_fuzz_seeds FOLDER
//
// The model file's seeds are one model that holds every class a model file can hold, in each of the ten versions,
// once with the validated flag clear and once (from version 6000 on, which stores the flag) with it set.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "brixelon/library.h"
#include "fuzz/entries.h"
#include "fuzz/every_class_model.h"
#include "model/document/current_model.h"
#include "model/entity/validity_check.h"
#include "model/entity/validity_report.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_zip_file.h"
#include "quillo/mfc/runtime_class.h"
#include "quillo/utils/ref_ptr.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFirstVersionWithTheFlag = 6000;

void Write(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void WriteModelSeeds(const fs::path& folder, CBrixelonModel& model) {
  for (const int32_t version : mfc::kSaveVersions) {
    Write(folder / "model_file" / ("every_class_" + std::to_string(version) + ".bxm"),
          fuzzing::SaveModelToBytes(model, version, /*checked=*/false));
    if (version < kFirstVersionWithTheFlag) continue;
    Write(folder / "model_file" / ("every_class_" + std::to_string(version) + "_validated.bxm"),
          fuzzing::SaveModelToBytes(model, version, /*checked=*/true));
  }
}

void WriteSchemaSeeds(const fs::path& folder, CBrixelonModel& model) {
  std::string both(fuzzing::kWallsSchema);
  both += fuzzing::kFilterSeparator;
  both += fuzzing::kWallsFilter;
  Write(folder / "xml_schema" / "walls_with_filter", both);
  Write(folder / "xml_schema" / "walls", fuzzing::kWallsSchema);
  for (CSchema* schema : model.GetSchemaManager()->GetSchemas()) {
    if (CSchemaZipFile* package = schema->GetZipFile()) {
      fs::create_directories(folder / "schema_package");
      package->SaveAs((folder / "schema_package" / "walls.bxc").string(), false);
    }
  }
}

void WriteTextSeeds(const fs::path& folder) {
  // The first byte of a length picks format, unit and precision: 0x41 is architectural inches at precision 3.
  using namespace std::string_literals;
  const std::vector<std::string> lengths = {
      "\x41"
      "5' 3 1/2\""s,
      "\x00"
      "12.5mm"s,
      "\x02"
      "3.25'"s,
      "\x0c"
      "1,5;2;~3"s,
      "\x41"
      "-7/16\""s,
      "\x13"
      "2m 30cm"s};
  for (size_t i = 0; i < lengths.size(); ++i) Write(folder / "length_text" / std::to_string(i), lengths[i]);
  const std::vector<std::string> dates = {"2014-03-05T10:20:30Z", "2014-03-05T10:20:30",
                                          "Wed, 05 Mar 2014 10:20:30 GMT", "1969-12-31T23:59:59Z", "2014-03-05"};
  for (size_t i = 0; i < dates.size(); ++i) Write(folder / "date_text" / std::to_string(i), dates[i]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  BXInitialize();  // as a host does: undo recording off
  const fs::path folder = argv[1];
  fs::create_directories(folder);
  const auto model = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
  const CurrentModelGuard current(model.get());
  fuzzing::FillWithEveryClass(*model, fuzzing::ScratchFolder());
  {
    // A seed that its own check refuses would keep the fuzzer on the first page of the file.
    const CheckValidity::EnableChecks on;
    CheckValidity::ClearReport();
    if (model->CheckManagers(CheckMode::kCheck, /*use_results=*/true) != Validity::kValid) {
      std::fprintf(stderr, "the model of every class is not valid:\n%s\n", CheckValidity::GetReport().ToUTF8().c_str());
      return 1;
    }
  }
  WriteModelSeeds(folder, *model);
  WriteSchemaSeeds(folder, *model);
  WriteTextSeeds(folder);
  return 0;
}
