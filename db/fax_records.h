// The fax databases in FaxDirectory: the fax VIP users (TWFAX_.DAT, with
// the FaxNodelistId character before the period) and the phone books, two
// files per book N: N + ".FBF" (TFaxPhoneEntry records) and N + ".FBT" (one
// byte, the book's fax grade "A" to "Z").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/address.h"
#include "core/layout.h"

namespace tw {

inline constexpr const char* kFaxUserFileName = "TWFAX_.DAT";
inline constexpr const char* kPhoneBookExtension = ".FBF";
inline constexpr const char* kPhoneBookGradeExtension = ".FBT";

extern const FlagNames kFaxUserFlagNames;

// A user who may send fax through the gateway (102 bytes).
struct TFaxUser {
  static constexpr size_t kSize = 102;
  static constexpr uint16_t kHld = 0x01, kDir = 0x02, kCsh = 0x04, kKil = 0x08;

  TFidoAddr fido_node;           // where the user's netmail comes from
  std::string session_password;  // string[8]
  std::string user_name;         // string[80], capitalised (key)
  bool netmail_user = true;      // on: a Fidonet user; off: a UUCP user
  char grade = 'A';              // "A" to "Z"
  uint16_t flags = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TFaxUser Decode(const uint8_t* src);
  bool operator==(const TFaxUser&) const = default;
};

// One destination of a phone book (321 bytes).
struct TFaxPhoneEntry {
  static constexpr size_t kSize = 321;

  std::string name;         // string[25], capitalised (key)
  std::string info1;        // string[80]
  std::string info2;        // string[80]
  std::string info3;        // string[80]
  std::string voice_phone;  // string[25], upper case
  std::string fax_phone;    // string[25], upper case
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TFaxPhoneEntry Decode(const uint8_t* src);
  bool operator==(const TFaxPhoneEntry&) const = default;
};

// A phone book entry as the previous release wrote it (78 bytes); the
// upgrade of an old configuration converts these books.
struct TOldFaxPhoneEntry {
  static constexpr size_t kSize = 78;

  std::string name;       // string[25]
  std::string info;       // string[25]: becomes information line 1
  std::string fax_phone;  // string[25]
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TOldFaxPhoneEntry Decode(const uint8_t* src);
  bool operator==(const TOldFaxPhoneEntry&) const = default;
};

}  // namespace tw
