#include "fuzz/entries.h"

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fuzzing {
namespace {

constexpr std::array<Target, 5> kTargets = {{
    {"model_file", RunModelFile},
    {"schema_package", RunSchemaPackage},
    {"xml_schema", RunXmlSchema},
    {"length_text", RunLengthText},
    {"date_text", RunDateText},
}};

/// A folder in the system's temporary folder, made on first use and removed with everything in it when the process
/// ends. When the temporary folder changes, as it does between the tests, the next use makes a new one there.
class Scratch {
 public:
  ~Scratch() { Remove(); }

  const std::string& Path() {
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    if (path_.empty() || std::filesystem::path(path_).parent_path() != temporary ||
        !std::filesystem::is_directory(path_)) {
      Remove();
      std::string name = (temporary / "brixelon-fuzz-XXXXXX").string();
      if (!mkdtemp(name.data())) throw std::runtime_error("cannot create " + name);
      path_ = name;
    }
    return path_;
  }

 private:
  void Remove() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  std::string path_;
};

}  // namespace

std::span<const Target> Targets() { return kTargets; }

const Target* FindTarget(std::string_view name) {
  for (const Target& target : kTargets) {
    if (name == target.name) return &target;
  }
  return nullptr;
}

const std::string& ScratchFolder() {
  static Scratch scratch;
  return scratch.Path();
}

std::string WriteScratchFile(std::string_view name, std::span<const uint8_t> bytes) {
  std::string path = ScratchFolder() + "/" + std::string(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace fuzzing
