// File-name and file routines over DOS paths (see platform/dos_path.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"  // DirectoryExists, FileExists

namespace tw {

std::string AddBackslash(std::string_view path);
// The current directory, as the host has it, with a trailing separator.
std::string CurrentDirectory();
// Directory part of a path, up to and including the last separator. DOS
// paths are upper-cased; host paths keep their case.
std::string DirectoryOf(std::string_view path);
std::string NameAndExt(std::string_view path);  // upper case, at most 12
std::string BaseName(std::string_view path);    // upper case, at most 8
std::string MakeDosName(std::string_view text);
std::string FileStem(std::string_view text);
bool IsValidDosName(std::string_view name);
std::string SetFileName(std::string_view name, char c);
// directory + 8 characters + extension, naming no existing file. Kind 1
// takes the characters from the clock, otherwise from RandomHex8. After
// kUniqueNameAttempts taken names it gives up with DosError 82 ("Cannot
// make.").
inline constexpr int kUniqueNameAttempts = 1000;
std::string UniqueFileName(int kind, std::string_view extension, std::string_view directory);
bool MakeDirectoryPath(std::string_view path);
bool FilesExist(std::string_view list, bool use_path);
uint64_t FileSize(std::string_view path);
std::string FileDateText(std::string_view path);  // MM-DD-YY
std::string FileTimeText(std::string_view path);  // HH:MM:SS
void DeleteFiles(std::string_view pattern, bool force);
bool MoveFiles(bool force, std::string_view source_pattern, std::string_view target);
bool AppendFile(std::string_view target, std::string_view source, std::string_view prefix);
bool WriteTextFile(std::string_view name, std::string_view text);

}  // namespace tw
