/*
 * Finds a user record by hashing the upper-case name, scanning the whole index for that hash and
 * confirming each hit against the name in the data file.
 */
#include "tools/uucp_user.h"

#include <optional>

#include "core/files.h"
#include "core/text.h"
#include "db/index_records.h"
#include "db/record_file.h"

namespace tw {

bool FindUucpUser(char set_id, std::string_view user_name, std::string_view directory,
                  TUucpUser* record) {
  std::string wanted = UpperText(Cut(user_name, TUucpUser::kUserNameCapacity));
  uint32_t hash = IndexCrc(wanted);

  // Read-only is enough for a look-up, and works on a database that the
  // sysop keeps write-protected.
  std::string dir = AddBackslash(directory);
  auto data = RecordFileOf<TUucpUser>::Open(dir + UucpUserFileName(set_id));
  if (!data) return false;
  auto index = RecordFileOf<TCrcIndexRec>::Open(dir + UucpUserIndexFileName(set_id));
  if (!index) return false;

  bool found = false;
  index->ForEach([&](size_t, const TCrcIndexRec& entry) {
    // Different names can share a hash, so the scan goes on until a name agrees. Negative record
    // numbers are passed over before the cast to size_t would make them huge.
    if (entry.crc != hash || entry.record < 0) return true;
    std::optional<TUucpUser> candidate = data->Read(size_t(entry.record));
    if (candidate && UpperText(TrimText(candidate->user_name)) == wanted) {
      *record = std::move(*candidate);
      found = true;
    }
    return !found;
  });
  return found;
}

}  // namespace tw
