#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// The entry functions of the fuzz targets. Each feeds one input through what a host would do with it and tells
/// whether the library answered as it promises; the fuzz targets and the replay of stored inputs call the same ones.
namespace fuzzing {

/// Empty when the input was handled soundly, else what went wrong.
using Entry = std::string (*)(std::span<const uint8_t> input);

struct Target {
  const char* name;
  Entry entry;
};

/// Every target, by the name of its folder of seeds and regression inputs.
std::span<const Target> Targets();
/// Null for an unknown name.
const Target* FindTarget(std::string_view name);

/// A model file: loaded through the interface, then walked, meshed, counted, saved, loaded again and released.
std::string RunModelFile(std::span<const uint8_t> input);
/// A classification schema package, imported into a new model.
std::string RunSchemaPackage(std::span<const uint8_t> input);
/// An XML schema and, after the first kFilterSeparator, the filter file beside it, imported into a new model.
std::string RunXmlSchema(std::span<const uint8_t> input);
/// A length text, read by every length reader in the format and unit that the first byte picks.
std::string RunLengthText(std::span<const uint8_t> input);
/// A date text, read by every date reader.
std::string RunDateText(std::span<const uint8_t> input);

/// Splits an input of RunXmlSchema.
inline constexpr std::string_view kFilterSeparator = "\n%%filter%%\n";

/// A folder of this process's own, in the temporary folder, for the files that the entries write.
const std::string& ScratchFolder();
/// Writes the bytes to the file in the scratch folder and returns its path.
std::string WriteScratchFile(std::string_view name, std::span<const uint8_t> bytes);

}  // namespace fuzzing
