// DOS path mapping onto the host file system.
//
// The programs speak in DOS paths ("C:\TW\NODELIST\", "\FD\MAIL\", "TW.CFG")
// because TW.CFG and the databases shared with the gateway engine hold them.
// Every file operation resolves its path here:
//
//  - "X:..." is on drive X. The root of drive X is the environment variable
//    TW_DRIVE_X (for example TW_DRIVE_C=/srv/bbs). A drive without its own
//    variable shares the root of the default drive.
//  - The default drive is TW_DRIVE (a letter, default C). Its root is
//    TW_DRIVE_<letter>, or "/" when that is not set.
//  - A path starting with "\" is absolute on the default drive.
//  - A path starting with "/" is a native host path and taken as it is.
//  - Any other path is relative to the current directory.
//  - "\" and "/" are both separators; repeated separators count as one.
//  - Each component that names an existing file or directory is matched
//    regardless of case (an exact match wins); names that do not exist yet
//    are kept as given.
//  - A path holding a NUL byte names no file at all (DOS ends a path at its
//    first NUL; the host's system calls would quietly use only the part
//    before it). The file operations refuse such a path as a path that
//    does not exist (DOS code 3).
#pragma once

#include <string>
#include <string_view>

namespace tw {

// Resolves a DOS or native path to a host path. A trailing separator is
// kept ("C:\TW\" gives ".../TW/"). The empty path is the current directory.
// A path that cannot be mapped (see IsMappablePath) throws DosError 3.
std::string HostPath(std::string_view path);

// False for a path that no file can have: one holding a NUL byte.
bool IsMappablePath(std::string_view path);

// The DOS code of a path that cannot be mapped: "path not found".
inline constexpr int kUnmappablePath = 3;

// True when `path` is a native host path (starts with "/").
bool IsHostPath(std::string_view path);

// The host directory that is the root of the given drive letter.
std::string DriveRoot(char drive);

// The default drive letter (upper case).
char DefaultDrive();

// DOS wildcard match of one file name against a pattern such as "*.MSG",
// "NODELIST.*" or "?.TIC", case-insensitively. The name and the pattern are
// split at their last period; "*" matches the rest of its part, "?" any one
// character or none at the end of a part. "*" and "*.*" match every name.
bool MatchDosPattern(std::string_view name, std::string_view pattern);

}  // namespace tw
