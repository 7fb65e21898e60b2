/*
 * Reads the names out of a user file by record number: Open fixes the record count from the file
 * size, and Name then seeks straight to one record and decodes its leading name field.
 */
#include "tools/rauser_users.h"

#include <array>

#include "core/coding.h"

namespace tw {

std::string UsersBbsName(const uint8_t* record) {
  return DecodeString(record, kUsersBbsNameCapacity);
}

std::optional<UsersBbsReader> UsersBbsReader::Open(std::string_view path, int* error) {
  std::optional<File> f = File::TryOpen(path, OpenMode::kReadInput, error);
  if (!f) return std::nullopt;
  return UsersBbsReader(std::move(*f));
}

UsersBbsReader::UsersBbsReader(File f) : file_(std::move(f)) {
  // The division drops a partial last record, so 2100 bytes count as 2.
  count_ = size_t(file_.Size() / kUsersBbsRecordLength);
}

std::optional<std::string> UsersBbsReader::Name(size_t n) {
  if (n >= count_) return std::nullopt;
  // Only the name field is needed; it lies at the start of the record.
  std::array<uint8_t, kUsersBbsNameCapacity + 1> buf;
  // The count dates from opening, so a file that has shrunk since shows up here as a short read.
  if (file_.ReadAt(uint64_t(n) * kUsersBbsRecordLength, buf.data(), buf.size()) != buf.size())
    return std::nullopt;
  return UsersBbsName(buf.data());
}

}  // namespace tw
