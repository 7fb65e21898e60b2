#include "tools/uucp_user.h"

#include <optional>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "platform/file.h"

namespace tw {

bool FindUucpUser(char set_id, std::string_view user_name, std::string_view directory,
                  TUucpUser* record) {
  std::string wanted = UpperText(Cut(user_name, TUucpUser::kUserNameCapacity));
  uint32_t hash = Crc32Register(wanted);

  // Read-only is enough for a look-up, and works on a database that the
  // sysop keeps write-protected.
  std::string dir = AddBackslash(directory);
  std::optional<File> data = File::TryOpen(dir + UucpUserFileName(set_id), OpenMode::kRead);
  if (!data) return false;
  std::optional<std::string> index = ReadWholeFile(dir + UucpUserIndexFileName(set_id));
  if (!index) return false;

  const auto* p = reinterpret_cast<const uint8_t*>(index->data());
  size_t count = index->size() / TUucpUserIndexRec::kEncodedLength;
  uint8_t bytes[TUucpUser::kEncodedLength];
  for (size_t i = 0; i < count; ++i) {
    TUucpUserIndexRec entry;
    entry.DecodeFrom(p + i * TUucpUserIndexRec::kEncodedLength);
    if (entry.hash != hash || entry.record < 0) continue;
    uint64_t at = uint64_t(entry.record) * TUucpUser::kEncodedLength;
    if (data->ReadAt(at, bytes, sizeof bytes) != sizeof bytes) continue;
    TUucpUser candidate;
    candidate.DecodeFrom(bytes);
    if (UpperText(TrimText(candidate.user_name)) == wanted) {
      *record = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace tw
