// The compiled manual of the setup program: TW.DOC, one 81-byte record per
// line of text (a blank, 78 characters padded with blanks, CR, LF, so that
// the file also reads as text), and TWDOC.IDX, one 10-byte record per
// section (its topic code, the number of its first TW.DOC record, counted
// from 0, and its number of lines, heading included).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/layout.h"

namespace tw {

inline constexpr const char* kManualSourceFileName = "TWDOC.TXT";
inline constexpr const char* kManualSourceBackupFileName = "TWDOC.BAK";
inline constexpr const char* kManualFileName = "TW.DOC";
inline constexpr const char* kManualIndexFileName = "TWDOC.IDX";

struct TDocLine {
  static constexpr size_t kSize = 81;
  static constexpr size_t kWidth = 78;

  char lead = ' ';
  std::array<char, kWidth> text{};
  char cr = '\r';
  char lf = '\n';
  RawBytes<kSize> raw;

  // A line of text: its first 78 characters, padded with blanks.
  static TDocLine Of(std::string_view line);
  // The first 80 characters as shown, CR and LF as blanks.
  std::string Shown() const;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TDocLine Decode(const uint8_t* src);
  bool operator==(const TDocLine&) const = default;
};

struct TDocIndexEntry {
  static constexpr size_t kSize = 10;

  std::string code;  // string[3]: "1D2"
  int32_t first = 0;
  uint16_t lines = 0;
  RawBytes<kSize> raw;

  static const RecordLayout& Layout();
  void Encode(uint8_t* dst) const;
  static TDocIndexEntry Decode(const uint8_t* src);
  bool operator==(const TDocIndexEntry&) const = default;
};

}  // namespace tw
