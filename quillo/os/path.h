#pragma once

#include <cstdint>

#include "quillo/utils/ustring.h"

// The text of paths. "/" and "\" both separate on input; the canonical form has "/" alone.
namespace quillo::utils {

/// Such as "C:"; empty when there is none.
quillo_ustring GetDrive(const quillo_ustring& path);
/// The canonical folder part without the drive.
quillo_ustring GetDirectory(const quillo_ustring& path);
/// The canonical drive and folder part; empty for a bare name.
quillo_ustring GetFolderPath(const quillo_ustring& path);
quillo_ustring GetFileName(const quillo_ustring& path, bool with_extension);
/// The extension with its dot, as written.
quillo_ustring GetExtension(const quillo_ustring& path);
/// The canonical path's extension without its dot.
quillo_ustring GetFileExtension(const quillo_ustring& path);

/// Unifies the separators, halves doubled ones, drops a trailing one (unless it is a root), and turns control
/// characters and "*:<>?| into underscores. A drive, a leading "//" and "http://", "file://" and "smb://" are kept.
quillo_ustring CanonicalizePath(const quillo_ustring& path);
quillo_ustring ToBackslashes(const quillo_ustring& path);
/// Orders the canonical forms: negative, 0 or positive.
int ComparePaths(const quillo_ustring& a, const quillo_ustring& b, bool case_sensitive);
int ComparePathsNoCase(const quillo_ustring& a, const quillo_ustring& b);
/// False for a path that begins with "/" or two backslashes, or holds a colon before a separator.
bool IsRelativePath(const quillo_ustring& path);
/// Whether a path from outside input, joined to a folder, names something below that folder: it has no root or drive,
/// and no ".." of it climbs out.
bool StaysInsideFolder(const quillo_ustring& relative);
bool StartsWith(const quillo_ustring& prefix, const quillo_ustring& text);

/// Joins with one separator and canonicalises; an empty folder gives the name alone.
quillo_ustring AppendPath(const quillo_ustring& folder, const quillo_ustring& name);
/// Appends the extension, which may lack its dot; an empty one changes nothing.
quillo_ustring AddExtension(const quillo_ustring& path, const quillo_ustring& extension);
/// A dot that begins the file name starts no extension.
quillo_ustring RemoveExtension(const quillo_ustring& path);
/// The first free path of base.ext, base(2).ext, base(3).ext, ... in the folder.
quillo_ustring MakeUniqueFilePath(const quillo_ustring& folder, const quillo_ustring& base_name,
                                  const quillo_ustring& extension);
/// Shortens a path for display by putting "..." for folders, and then for the end of the name.
quillo_ustring CompactPath(const quillo_ustring& path, int32_t max_length);

// Names on disk may hold characters that the canonical form rewrites. These three leave the leading part of a path
// that exists as it is, and equal their namesakes otherwise: use them for a path that is to be opened.
quillo_ustring CanonicalizePathOnDisk(const quillo_ustring& path);
quillo_ustring GetFolderPathOnDisk(const quillo_ustring& path);
quillo_ustring AppendPathOnDisk(const quillo_ustring& folder, const quillo_ustring& name);

/// The target as seen from the base file's folder, beginning with "." or ".."; empty when they are on different
/// drives or the target lies at or below the base.
quillo_ustring MakeRelativePath(const quillo_ustring& base_file, const quillo_ustring& target);
/// The absolute path of `relative` seen from the base file's folder; empty when it climbs above the root.
quillo_ustring ResolveRelativePath(const quillo_ustring& base_file, const quillo_ustring& relative);
/// Resolves a path that begins with "." against the current folder; any other is returned as it is.
quillo_ustring MakeAbsolutePath(const quillo_ustring& path);
/// A path that begins with "." is returned as it is.
quillo_ustring MakeRelativeToCurrentFolder(const quillo_ustring& path);
quillo_ustring GetCurrentFolder();
/// An empty path changes nothing and gives true.
bool SetCurrentFolder(const quillo_ustring& path);

/// Where a shortcut, which on this platform is a symbolic link, points; empty for anything else.
quillo_ustring ResolveShortcut(const quillo_ustring& path);
/// Copies the text as zero-terminated UTF-8, cut to fit. Gives its full length, negated when it did not fit.
int32_t CopyToByteBuffer(const quillo_ustring& text, char* buffer, uint32_t size);

}  // namespace quillo::utils
