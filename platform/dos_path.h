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
#pragma once

#include <string>
#include <string_view>

namespace tw {

// Resolves a DOS or native path to a host path. A trailing separator is
// kept ("C:\TW\" gives ".../TW/"). The empty path is the current directory.
std::string HostPath(std::string_view path);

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
