// Classification schemas as a host imports them: a package, or an XML schema with its filter file.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "brixelon/brixelon.h"
#include "fuzz/entries.h"

namespace fuzzing {
namespace {

/// Imports the file into a new model, then saves that model, which holds the schema's package, and loads it again.
std::string ImportIntoNewModel(const std::string& path) {
  // Returns an empty string for no fault. Once the model exists, faults are gathered in a variable
  // and not returned on the spot, so that the one release at the end serves every path.
  BXModelHandle model = nullptr;
  if (BXModelCreate(&model) != BX_RESULT_SUCCESS) return "no model";
  BXClassificationsHandle classifications = nullptr;
  BXModelGetClassifications(model, &classifications);
  const BXResult imported = BXClassificationsLoadSchema(classifications, path.c_str());
  std::string fault;
  // The general failure code is the expected answer to a file that is no schema. It gives no
  // fault, and the save and reload are skipped.
  if (imported != BX_RESULT_SUCCESS && imported != BX_RESULT_FAILED) {
    fault = "the import gave " + std::to_string(imported);
  } else if (imported == BX_RESULT_SUCCESS) {
    const std::string saved = ScratchFolder() + "/with_schema.bxm";
    if (const BXResult result = BXModelSaveToFile(model, saved.c_str()); result != BX_RESULT_SUCCESS) {
      fault = "a model with the schema did not save: " + std::to_string(result);
    } else {
      BXModelHandle again = nullptr;
      const BXResult reloaded = BXModelCreateFromFile(&again, saved.c_str());
      if (reloaded != BX_RESULT_SUCCESS) fault = "a model with the schema did not load: " + std::to_string(reloaded);
      // Released on its own condition, whatever the reload gave.
      if (again) BXModelRelease(&again);
    }
  }
  BXModelRelease(&model);
  return fault;
}

}  // namespace

std::string RunSchemaPackage(std::span<const uint8_t> input) {
  return ImportIntoNewModel(WriteScratchFile("input.bxc", input));
}

std::string RunXmlSchema(std::span<const uint8_t> input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  // The first separator splits the input, so any later one stays part of the filter.
  const size_t split = text.find(kFilterSeparator);
  // Without a separator, split is npos and the whole input is the schema.
  const std::string_view schema = text.substr(0, split);
  const auto as_bytes = [](std::string_view part) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(part.data()), part.size());
  };
  const std::string path = WriteScratchFile("input.xsd", as_bytes(schema));
  // This must name the same file as the one written below.
  const std::string filter = path + ".filter";
  if (split == std::string_view::npos) {
    // A filter left by an earlier input would otherwise be paired with this schema, and the result
    // would depend on the order of runs. A missing file is no problem, so the result is ignored.
    std::remove(filter.c_str());
  } else {
    WriteScratchFile("input.xsd.filter", as_bytes(text.substr(split + kFilterSeparator.size())));
  }
  return ImportIntoNewModel(path);
}

}  // namespace fuzzing
