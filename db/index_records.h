// The records of the index files. Four kinds serve the databases, all
// written in the order of their data file and ending in the 0-based number
// of the data record: the CRC index (8 bytes), the address index (12), the
// name index (19) and the letter index (5). The area database has two more
// of its own: FOLDERS.NDX (60 bytes) and LISTS.NDX (12).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/address.h"
#include "core/layout.h"

namespace tw {

// The key of a CRC index: the CRC-32 register (reflected polynomial
// 0xEDB88320, initial value all ones, no final inversion) over the
// characters of the upper-cased text; 0xFFFFFFFF for an empty text.
uint32_t IndexCrc(std::string_view text);

struct TCrcIndexRec {
  static constexpr size_t kSize = 8;
  uint32_t crc = 0;
  int32_t record = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TCrcIndexRec Decode(const uint8_t* src);
  bool operator==(const TCrcIndexRec&) const = default;
};

struct TAddressIndexRec {
  static constexpr size_t kSize = 12;
  TFidoAddr node;
  int32_t record = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TAddressIndexRec Decode(const uint8_t* src);
  bool operator==(const TAddressIndexRec&) const = default;
};

struct TNameIndexRec {
  static constexpr size_t kSize = 19;
  static constexpr size_t kNameCapacity = 14;
  std::string name;  // string[14], upper case
  int32_t record = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TNameIndexRec Decode(const uint8_t* src);
  bool operator==(const TNameIndexRec&) const = default;
};

struct TLetterIndexRec {
  static constexpr size_t kSize = 5;
  char letter = 0;
  int32_t record = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TLetterIndexRec Decode(const uint8_t* src);
  bool operator==(const TLetterIndexRec&) const = default;
};

// FOLDERS.NDX: every area with its group and read level.
struct TFolderIndexRec {
  static constexpr size_t kSize = 60;
  static constexpr size_t kNameCapacity = 51;
  std::string area_name;  // string[51], upper case
  uint16_t group = 0;
  uint16_t read_level = 0;
  int32_t record = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TFolderIndexRec Decode(const uint8_t* src);
  bool operator==(const TFolderIndexRec&) const = default;
};

// LISTS.NDX: the areas gated to a mailing list.
struct TListsIndexRec {
  static constexpr size_t kSize = 12;
  uint32_t list_crc = 0;        // IndexCrc of the list address
  uint32_t postmaster_crc = 0;  // IndexCrc of the postmaster's bare address
  int32_t record = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TListsIndexRec Decode(const uint8_t* src);
  bool operator==(const TListsIndexRec&) const = default;
};

}  // namespace tw
