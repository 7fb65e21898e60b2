// The field table of TConfig: every field of TW.CFG once, in file order,
// with its offset, kind, capacity, entries, setup label, default and
// limits. Encoding, decoding, the defaults and access by name (the twsetup
// options, the setup screens) all go through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/config.h"

namespace tw {

enum class FieldKind : uint8_t {
  kString,   // string[N]: length byte and N characters
  kChar,     // one character
  kByte,     // unsigned 8-bit
  kBool,     // one byte, 0 OFF, non-zero ON
  kWord,     // unsigned 16-bit
  kFlags16,  // a word of named bits
  kReal,     // the 6-byte real
  kRecord,   // an embedded record kept as its bytes (DefaultArea)
};

// Extra rules for a field's value beyond its kind.
enum class FieldCheck : uint8_t {
  kNone,
  kAddress,         // a Fido address, normalised
  kAddressOrEmpty,  // a Fido address or empty
  kClearBit15,      // flags16 whose bit 15 is always stored cleared
  kDigestDays,      // when ALL (bit 0) is set the value is exactly 1
};

// Where one entry of a field lives in a TConfig.
using FieldRef = std::variant<std::string*, char*, uint8_t*, bool*, uint16_t*, double*,
                              FolderBytes*>;
using FieldRefFn = FieldRef (*)(TConfig&, size_t entry);

struct ConfigField {
  std::string_view name;  // as in the record layout, e.g. "MailPath"
  FieldRefFn ref;
  uint16_t offset;  // of entry 1
  FieldKind kind;
  uint8_t capacity = 0;  // string[N]: N
  uint16_t count = 1;    // entries; 1 for a single field
  uint16_t first = 1;    // the number of the first entry (128 for XlatTable)
  std::string_view label;  // the label of the setup screen
  // The text SetConfigDefaults assigns: to every entry, or, when it holds
  // line ends, entry by entry (missing entries stay empty). Empty: zero.
  std::string_view default_text = {};
  uint16_t min = 0, max = 0;   // numbers: accepted range
  std::string_view chars = {};  // char fields: accepted characters; empty: any
  FieldCheck check = FieldCheck::kNone;

  size_t EntrySize() const;
  size_t Size() const { return EntrySize() * count; }
  bool is_array() const { return count > 1; }
};

// Every field, in file order, without gaps, ending at kEncodedLength.
std::span<const ConfigField> ConfigFields();

// The field of a name, compared without regard to case.
const ConfigField* FindConfigField(std::string_view name);

// A field name with an optional entry: "MailPath", "Aka[3]",
// "XlatTable[128]". `entry` is 0-based; `whole` when an array was named
// without an entry.
struct FieldSelector {
  const ConfigField* field = nullptr;
  size_t entry = 0;
  bool whole = false;
};
// Nothing for an unknown name or an entry out of range.
std::optional<FieldSelector> ParseFieldSelector(std::string_view text);

// "Aka[3]" for arrays, the plain name otherwise.
std::string FieldEntryName(const ConfigField& field, size_t entry);

// The value of one entry as text (code page 437): texts as they are, chars
// as one character (empty for a zero byte), numbers in decimal, booleans
// as ON or OFF.
std::string FieldValueText(const TConfig& cfg, const ConfigField& field, size_t entry);

struct FieldSetResult {
  bool ok = false;
  bool cut = false;   // a text longer than the capacity was cut
  std::string error;  // why the value was refused
};
// Checks `text` (code page 437) by the field's kind and rules and, when it
// is accepted, stores it in one entry. A refused value leaves `cfg` as it
// was. Texts longer than the capacity are cut (and accepted).
FieldSetResult SetFieldValue(TConfig& cfg, const ConfigField& field, size_t entry,
                             std::string_view text);

}  // namespace tw
