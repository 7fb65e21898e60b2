#include "tools/vip.h"

#include <optional>
#include <string>

#include "core/address.h"
#include "core/coding.h"
#include "core/config.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/file.h"

namespace tw {

namespace {

// The parts of a TWUUCP_.DAT record (299 bytes) that the listing shows.
constexpr size_t kUserRecordLength = 299;

struct VipFields {
  TFidoAddr node;
  std::string email;
  std::string user_name;
  char id = 0;
  std::string info1;
  std::string info2;
  uint16_t flags = 0;
};

VipFields DecodeVipFields(const uint8_t* p) {
  VipFields f;
  f.node = TFidoAddr::Decode(p + 0);
  f.email = DecodeString(p + 8, 80);
  f.user_name = DecodeString(p + 89, 35);
  f.id = char(p[125]);
  f.info1 = DecodeString(p + 126, 80);
  f.info2 = DecodeString(p + 207, 80);
  f.flags = DecodeFixed16(p + 294);
  return f;
}

void AddLine(std::string* out, std::string_view line) {
  out->append(line);
  out->append("\r\n");
}

void AddUser(std::string* out, const VipFields& f) {
  AddLine(out, "");
  AddLine(out, std::string(31, '-'));
  AddLine(out, "User Name : " + f.user_name);
  AddLine(out, "User Node : " + FormatAddress(f.node));
  AddLine(out, "User Email: " + f.email);
  if (!f.info1.empty()) AddLine(out, "Info      : " + f.info1);
  if (!f.info2.empty()) AddLine(out, "Info      : " + f.info2);
  AddLine(out, "");
  std::string status = "Netmail status:";
  if (f.flags & 0x0001) status += " Hold";
  if (f.flags & 0x0002) status += " Direct";
  if (f.flags & 0x0004) status += " Crash";
  if (f.flags & 0x0008) status += " Kill";
  AddLine(out, status);
  AddLine(out, "");
  AddLine(out, (f.flags & 0x0010) ? "Echomail gateway active" : "Echomail gateway inactive");
  AddLine(out, (f.flags & 0x0020) ? "UUCP Gateway disabled" : "UUCP gateway enabled");
  AddLine(out, (f.flags & 0x0040) ? "Auto reply active" : "Auto reply inactive");
}

}  // namespace

void WriteVipListing(const TConfig& config, std::string_view output_file, std::string_view ids) {
  std::optional<File> out = File::TryOpen(output_file, OpenMode::kCreate);
  if (!out) return;
  bool every = ids == "*";
  int count = 0;
  std::string database =
      AddBackslash(config.UucpServerPath) + SetFileName("TWUUCP_.DAT", config.UucpNodelistId);
  if (std::optional<File> db = File::TryOpen(database, OpenMode::kRead)) {
    uint8_t buf[kUserRecordLength];
    for (uint64_t offset = 0;; offset += kUserRecordLength) {
      if (db->ReadAt(offset, buf, sizeof buf) < sizeof buf) break;
      VipFields f = DecodeVipFields(buf);
      char id = UpperText(std::string(1, f.id))[0];
      if (!every && (f.id == 0 || ids.find(id) == std::string_view::npos)) continue;
      std::string text;
      AddUser(&text, f);
      out->Write(text);
      ++count;
    }
  }
  std::string tail;
  AddLine(&tail, "");
  AddLine(&tail, "Total: " + std::to_string(count) + " user(s)");
  out->Write(tail);
  out->Close();
}

}  // namespace tw
