#include "quillo/os/path.h"

#include <algorithm>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace quillo::utils {
namespace {

using Components = std::vector<quillo_ustring>;

constexpr size_t kNotFound = quillo_ustring::kNotFound;
constexpr std::u16string_view kSeparators = u"/\\";
constexpr size_t kDriveLength = 2;

bool IsSeparator(char16_t unit) { return unit == u'/' || unit == u'\\'; }

bool EndsInSeparator(const quillo_ustring& path) { return !path.IsEmpty() && IsSeparator(path.View().back()); }

bool IsForbidden(char16_t unit) { return unit < u' ' || std::u16string_view(u"\"*:<>?|").find(unit) != kNotFound; }

bool HasDrive(const quillo_ustring& path) { return path.GetLength() >= kDriveLength && path[1] == u':'; }

bool IsDrive(const quillo_ustring& component) { return component.GetLength() == kDriveLength && HasDrive(component); }

size_t FindNameStart(const quillo_ustring& path) {
  const size_t separator = path.FindLastOf(kSeparators);
  if (separator != kNotFound) return separator + 1;
  return HasDrive(path) ? kDriveLength : 0;
}

/// The position of the file name's last dot, or the path's length.
size_t FindExtensionStart(const quillo_ustring& path) {
  const size_t dot = path.ReverseFind(u'.');
  return dot != kNotFound && dot >= FindNameStart(path) ? dot : path.GetLength();
}

/// How much of a path with forward slashes the canonical form leaves alone.
size_t GetProtectedLength(const quillo_ustring& path) {
  for (const std::u16string_view scheme : {u"http://", u"file://", u"smb://"}) {
    if (path.View().starts_with(scheme)) return scheme.size();
  }
  if (!HasDrive(path)) return 1;
  return path.View().substr(kDriveLength).starts_with(u'/') ? kDriveLength + 1 : kDriveLength;
}

void HalveDoubledSlashes(quillo_ustring& path, size_t start) {
  quillo_ustring rest = path.Substring(start);
  if (rest.Replace(u"//", u"/") > 0) path.Replace(start, kNotFound, rest);
}

void ReplaceForbidden(quillo_ustring& path, size_t start) {
  for (size_t index = start; index < path.GetLength(); ++index) {
    if (IsForbidden(path[index])) path[index] = u'_';
  }
}

void DropTrailingSlash(quillo_ustring& path) {
  if (path.GetLength() > 1 && path.View().ends_with(u'/')) path.SetLength(path.GetLength() - 1);
}

/// The system would read a path only up to a zero, and so answer for another one.
bool HoldsZero(const quillo_ustring& path) { return path.Find(u'\0') != kNotFound; }

bool EntryExists(const quillo_ustring& path) { return !HoldsZero(path) && platform::GetEntryStatus(path.ToUTF8()); }

/// The length of the longest run of whole components at the path's start that exists as it is written.
size_t GetExistingLength(const quillo_ustring& path) {
  size_t existing = 0;
  for (size_t end = 1; end <= std::min(path.GetLength(), platform::kMaxPathLength); ++end) {
    const bool at_end = end == path.GetLength();
    if (path[end - 1] == u'/' || !(at_end || IsSeparator(path[end]))) continue;
    if (EntryExists(path.Substring(0, end))) {
      existing = end;
    } else if (at_end || path[end] == u'/') {
      break;
    }
  }
  return existing;
}

quillo_ustring Join(const quillo_ustring& folder, const quillo_ustring& name) {
  if (folder.IsEmpty()) return name;
  const quillo_ustring rest = !name.IsEmpty() && IsSeparator(name[0]) ? name.Substring(1) : name;
  return EndsInSeparator(folder) ? folder + rest : folder + u'/' + rest;
}

quillo_ustring Join(const Components& components) {
  quillo_ustring path;
  for (const quillo_ustring& component : components) {
    if (!path.IsEmpty()) path += u'/';
    path += component;
  }
  return path;
}

quillo_ustring Resolve(Components folder, const quillo_ustring& relative) {
  const Components steps = relative.Split(kSeparators);
  if (steps.empty()) return {};
  const bool on_drive = !folder.empty() && IsDrive(folder.front());
  for (const quillo_ustring& step : steps) {
    if (step == u"..") {
      if (folder.size() <= (on_drive ? 1 : 0)) return {};
      folder.pop_back();
    } else if (step != u".") {
      folder.push_back(step);
    }
  }
  return on_drive ? CanonicalizePath(Join(folder)) : CanonicalizePathOnDisk("/" + Join(folder));
}

int64_t SignedLength(const quillo_ustring& text) { return static_cast<int64_t>(text.GetLength()); }

/// Gives up the components from the second on, then the first, then the last.
void ShortenFolder(quillo_ustring& folder, int64_t room) {
  while (SignedLength(folder) > room) {
    folder.Replace(u".../", u"");
    const size_t first = folder.Find(u'/');
    if (first == kNotFound) {
      folder = "...";
      return;
    }
    const size_t second = folder.Find(u'/', first + 1);
    if (second == kNotFound) {
      folder.Replace(0, first, u"...");
    } else {
      folder.Replace(first + 1, second - first - 1, u"...");
    }
  }
}

quillo_ustring ShortenName(const quillo_ustring& name, int64_t room) {
  const quillo_ustring ellipsis = "...";
  if (room < SignedLength(ellipsis)) return {};
  return name.Substring(0, static_cast<size_t>(room) - ellipsis.GetLength()) + ellipsis;
}

}  // namespace

quillo_ustring GetDrive(const quillo_ustring& path) { return path.Substring(0, HasDrive(path) ? kDriveLength : 0); }

quillo_ustring GetDirectory(const quillo_ustring& path) {
  const size_t name_start = FindNameStart(path);
  const size_t start = std::min(GetDrive(path).GetLength(), name_start);
  return CanonicalizePath(path.Substring(start, name_start - start));
}

quillo_ustring GetFolderPath(const quillo_ustring& path) {
  return CanonicalizePath(path.Substring(0, FindNameStart(path)));
}

quillo_ustring GetFileName(const quillo_ustring& path, bool with_extension) {
  const size_t start = FindNameStart(path);
  return path.Substring(start, with_extension ? kNotFound : FindExtensionStart(path) - start);
}

quillo_ustring GetExtension(const quillo_ustring& path) { return path.Substring(FindExtensionStart(path)); }

quillo_ustring GetFileExtension(const quillo_ustring& path) { return GetExtension(CanonicalizePath(path)).Mid(1); }

quillo_ustring CanonicalizePath(const quillo_ustring& path) {
  if (path.IsEmpty()) return {};
  quillo_ustring result = path;
  result.ReplaceChar(u'\\', u'/');
  const size_t protected_length = GetProtectedLength(result);
  HalveDoubledSlashes(result, protected_length);
  if (!result.View().ends_with(u":/")) DropTrailingSlash(result);
  ReplaceForbidden(result, protected_length);
  return result;
}

quillo_ustring ToBackslashes(const quillo_ustring& path) {
  quillo_ustring result = path;
  result.ReplaceChar(u'/', u'\\');
  return result;
}

int ComparePaths(const quillo_ustring& a, const quillo_ustring& b, bool case_sensitive) {
  return case_sensitive ? CanonicalizePath(a).Compare(CanonicalizePath(b)) : ComparePathsNoCase(a, b);
}

int ComparePathsNoCase(const quillo_ustring& a, const quillo_ustring& b) {
  return CanonicalizePath(a).CompareNoCase(CanonicalizePath(b));
}

bool IsRelativePath(const quillo_ustring& path) {
  return !StartsWith("/", path) && !StartsWith("\\\\", path) && path.Find(u":\\") == kNotFound &&
         path.Find(u":/") == kNotFound;
}

bool StartsWith(const quillo_ustring& prefix, const quillo_ustring& text) {
  return text.View().starts_with(prefix.View());
}

quillo_ustring AppendPath(const quillo_ustring& folder, const quillo_ustring& name) {
  return CanonicalizePath(Join(folder, name));
}

quillo_ustring AddExtension(const quillo_ustring& path, const quillo_ustring& extension) {
  return extension.IsEmpty() || extension[0] == u'.' ? path + extension : path + u'.' + extension;
}

quillo_ustring RemoveExtension(const quillo_ustring& path) {
  const size_t dot = FindExtensionStart(path);
  return dot > FindNameStart(path) ? path.Substring(0, dot) : path;
}

quillo_ustring MakeUniqueFilePath(const quillo_ustring& folder, const quillo_ustring& base_name,
                                  const quillo_ustring& extension) {
  quillo_ustring path = AppendPathOnDisk(folder, AddExtension(base_name, extension));
  for (int32_t number = 2; EntryExists(path); ++number) {
    path = AppendPathOnDisk(folder, AddExtension(base_name + Format("(%d)", number), extension));
  }
  return path;
}

quillo_ustring CompactPath(const quillo_ustring& path, int32_t max_length) {
  if (max_length <= 0) return {};
  quillo_ustring folder = GetDirectory(path);
  const size_t root_length = std::min(folder.FindFirstNotOf(u'/'), folder.GetLength());
  const quillo_ustring prefix = GetDrive(path) + (folder.IsEmpty() ? "/" : folder.Substring(0, root_length));
  folder.Erase(0, root_length);
  quillo_ustring name = GetFileName(path, true);

  const int64_t budget = max_length - SignedLength(prefix);
  const auto room = [&] { return budget - SignedLength(name); };
  ShortenFolder(folder, room());
  if (SignedLength(folder) > room()) name = ShortenName(name, budget - SignedLength(folder));
  if (SignedLength(folder) > room()) folder.Empty();
  return room() < 0 ? prefix.Left(max_length) : prefix + AppendPath(folder, name);
}

quillo_ustring CanonicalizePathOnDisk(const quillo_ustring& path) {
  const auto is_rewritten = [](char16_t unit) { return unit == u'\\' || IsForbidden(unit); };
  const size_t existing = std::any_of(path.begin(), path.end(), is_rewritten) ? GetExistingLength(path) : 0;
  if (existing == 0) return CanonicalizePath(path);
  quillo_ustring missing = path.Substring(existing);
  missing.ReplaceChar(u'\\', u'/');
  ReplaceForbidden(missing, 0);
  quillo_ustring result = path.Substring(0, existing) + missing;
  HalveDoubledSlashes(result, 1);
  DropTrailingSlash(result);
  return result;
}

quillo_ustring GetFolderPathOnDisk(const quillo_ustring& path) {
  size_t name_start = FindNameStart(path);
  // In the part that exists, a backslash or a colon belongs to a name.
  if (name_start > 0 && path[name_start - 1] != u'/' && name_start <= GetExistingLength(path)) {
    const size_t slash = path.ReverseFind(u'/');
    name_start = slash == kNotFound ? 0 : slash + 1;
  }
  return CanonicalizePathOnDisk(path.Substring(0, name_start));
}

quillo_ustring AppendPathOnDisk(const quillo_ustring& folder, const quillo_ustring& name) {
  const bool name_ends_in_backslash = folder.View().ends_with(u'\\') && EntryExists(folder);
  return CanonicalizePathOnDisk(Join(name_ends_in_backslash ? folder + u'/' : folder, name));
}

bool StaysInsideFolder(const quillo_ustring& relative) {
  if (relative.IsEmpty() || IsSeparator(relative[0]) || HasDrive(relative) || HoldsZero(relative)) return false;
  int64_t depth = 0;
  for (const quillo_ustring& step : relative.Split(kSeparators)) {
    if (step != u".") depth += step == u".." ? -1 : 1;
    if (depth < 0) return false;
  }
  return depth > 0;
}

quillo_ustring MakeRelativePath(const quillo_ustring& base_file, const quillo_ustring& target) {
  const Components from = base_file.Split(kSeparators);
  const Components to = target.Split(kSeparators);
  if (from.empty() || to.empty()) return {};
  if (IsDrive(from.front()) && IsDrive(to.front()) && from.front() != to.front()) return {};
  const auto [from_rest, to_rest] = std::mismatch(from.begin(), from.end(), to.begin(), to.end());
  if (from_rest == from.end()) return {};
  Components steps(static_cast<size_t>(from.end() - from_rest) - 1, "..");
  if (steps.empty()) steps.emplace_back(".");
  steps.insert(steps.end(), to_rest, to.end());
  return CanonicalizePath(Join(steps));
}

quillo_ustring ResolveRelativePath(const quillo_ustring& base_file, const quillo_ustring& relative) {
  Components folder = base_file.Split(kSeparators);
  if (folder.empty()) return {};
  folder.pop_back();
  return Resolve(std::move(folder), relative);
}

quillo_ustring MakeAbsolutePath(const quillo_ustring& path) {
  return StartsWith(".", path) ? Resolve(GetCurrentFolder().Split(u"/"), path) : path;
}

quillo_ustring MakeRelativeToCurrentFolder(const quillo_ustring& path) {
  return StartsWith(".", path) ? path : MakeRelativePath(GetCurrentFolder() + "\\dummy", path);
}

quillo_ustring GetCurrentFolder() { return platform::GetCurrentFolder(); }

bool SetCurrentFolder(const quillo_ustring& path) {
  return path.IsEmpty() || platform::SetCurrentFolder(path.ToUTF8());
}

quillo_ustring ResolveShortcut(const quillo_ustring& path) {
  const std::string link = path.ToUTF8();
  const std::string target = platform::ReadLink(link);
  if (target.empty() || target.starts_with('/')) return target;
  return platform::ResolveLinks(platform::GetParentFolder(link)) + '/' + target;
}

int32_t CopyToByteBuffer(const quillo_ustring& text, char* buffer, uint32_t size) {
  const std::string bytes = text.ToUTF8();
  const auto length = static_cast<int32_t>(bytes.size());
  if (size > 0) buffer[bytes.copy(buffer, size - 1)] = '\0';
  return bytes.size() < size ? length : -length;
}

}  // namespace quillo::utils
