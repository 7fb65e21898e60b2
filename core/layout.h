// Record layouts described by field tables.
//
// Every fixed-size record that the gateway family shares on disk (TW.CFG,
// the databases, their indexes, the cost logs) is described once by a table
// of fields: name, offset, kind, capacity, entries, the label a setup screen
// shows, the names of a flag word's bits and, where the record has them,
// defaults and limits. The table drives the codec, so the byte layout is
// written down in one place, and a compile-time check proves that the
// fields cover the record exactly, without gaps or overlaps.
//
// Keeping what was read: a decoded record holds the bytes it came from
// (`raw`). Encoding starts from those bytes and writes each field over
// them; a text, a boolean or a real whose value still equals what the bytes
// hold is left alone, so the unused tail of a string, a boolean stored as 7
// and the like survive, and rewriting a record changes only what was
// edited. A new record starts from zero bytes.
//
// A record type R provides:
//
//   static constexpr size_t kSize;           // bytes on disk
//   RawBytes<kSize> raw;                     // the bytes last decoded
//   static const RecordLayout& Layout();     // its field table
//   void Encode(uint8_t* dst) const;         // kSize bytes
//   static R Decode(const uint8_t* src);
//   bool operator==(const R&) const = default;  // the fields, not `raw`
//
// Records embedded in another (the links of an area) may leave out `raw`:
// the enclosing record's bytes are kept for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/address.h"

namespace tw {

enum class FieldKind : uint8_t {
  kString,    // string[N]: length byte and N characters
  kChar,      // one character
  kByte,      // unsigned 8-bit
  kBool,      // one byte, 0 OFF, non-zero ON
  kWord,      // unsigned 16-bit
  kFlags16,   // a word of named bits
  kInteger,   // signed 16-bit
  kLongint,   // signed 32-bit
  kLongword,  // unsigned 32-bit (CRC values of the indexes)
  kReal,      // the 6-byte real
  kAddress,   // TFidoAddr: four words zone, net, node, point
  kRecord,    // an embedded record with a layout of its own
  kReserved,  // bytes no program edits: always kept as read
};

// Extra rules for a value typed as text, beyond its kind.
enum class FieldCheck : uint8_t {
  kNone,
  kAddress,         // a Fido address, normalised
  kAddressOrEmpty,  // a Fido address or empty
  kClearBit15,      // flags16 whose bit 15 is always stored cleared
  kDigestDays,      // when ALL (bit 0) is set the value is exactly 1
};

// The names of the sixteen bits of a flag word, bit 0 first; "" for a bit
// without a name.
using FlagNames = std::array<std::string_view, 16>;
// A flag word whose sixteen bits have no names (its grid shows empty places).
inline constexpr FlagNames kUnnamedFlagNames{};

struct RecordLayout;

// The bytes a record was decoded from. They are not part of the record's
// value: two records with equal fields compare equal whatever they were
// read from.
template <size_t N>
struct RawBytes {
  std::array<uint8_t, N> bytes{};

  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }
  static constexpr size_t size() { return N; }
  bool operator==(const RawBytes&) const { return true; }
};

struct Field {
  std::string_view name;       // the member's name, e.g. "MailPath", "user_name"
  void* (*entry)(void* record, size_t i) = nullptr;  // the member; none for kReserved
  uint16_t offset = 0;         // of entry 1
  FieldKind kind = FieldKind::kReserved;
  uint8_t capacity = 0;        // string[N]: N
  uint16_t count = 1;          // entries; 1 for a single field
  uint16_t first = 1;          // the number of the first entry (128 for XlatTable)
  uint16_t entry_size = 0;     // bytes per entry on disk
  const RecordLayout& (*sub)() = nullptr;  // kRecord: the embedded layout
  std::string_view label = {};             // the label of the setup screen
  const FlagNames* flag_names = nullptr;   // kFlags16
  // The text a record's defaults assign: to every entry, or, when it holds
  // line ends, entry by entry (missing entries stay empty). Empty: zero.
  std::string_view default_text = {};
  uint16_t min = 0, max = 0;    // numbers typed as text: the accepted range
  std::string_view chars = {};  // char fields: accepted characters; empty: any
  FieldCheck check = FieldCheck::kNone;

  size_t EntrySize() const { return entry_size; }
  size_t Size() const { return size_t(entry_size) * count; }
  bool is_array() const { return count > 1; }

  // Builders for the tables.
  constexpr Field At(uint16_t o) const { Field f = *this; f.offset = o; return f; }
  // The capacity of a string field.
  constexpr Field Cap(uint8_t n) const {
    if (kind != FieldKind::kString) throw "Cap() is for string fields";
    Field f = *this;
    f.capacity = n;
    f.entry_size = uint16_t(n + 1);
    return f;
  }
  constexpr Field Label(std::string_view l) const { Field f = *this; f.label = l; return f; }
  // A word of named bits (no names: a flag word whose bits the table does
  // not name).
  constexpr Field Flags(const FlagNames* names = nullptr) const {
    if (kind != FieldKind::kWord) throw "Flags() is for 16-bit words";
    Field f = *this;
    f.kind = FieldKind::kFlags16;
    f.flag_names = names;
    return f;
  }
  constexpr Field Default(std::string_view d) const {
    Field f = *this;
    f.default_text = d;
    return f;
  }
  constexpr Field Range(uint16_t lo, uint16_t hi) const {
    Field f = *this;
    f.min = lo;
    f.max = hi;
    return f;
  }
  constexpr Field Chars(std::string_view c) const { Field f = *this; f.chars = c; return f; }
  constexpr Field Checked(FieldCheck c) const { Field f = *this; f.check = c; return f; }
  constexpr Field First(uint16_t n) const { Field f = *this; f.first = n; return f; }
};

struct RecordLayout {
  std::string_view name;  // the record type, e.g. "TUucpUser"
  size_t size = 0;
  std::span<const Field> fields;
  uint8_t* (*raw)(void* record) = nullptr;  // the kept bytes; none for embedded parts

  // The field of a name, compared without regard to case; nullptr if none.
  const Field* Find(std::string_view field_name) const;
};

namespace layout_detail {

template <class T>
struct Entries {
  using type = T;
  static constexpr size_t count = 1;
};
template <class T, size_t N>
struct Entries<std::array<T, N>> {
  using type = T;
  static constexpr size_t count = N;
};

template <class R, class T>
R RecordOf(T R::*);
template <class R, class T>
T MemberOf(T R::*);

template <class T>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<T, std::string>) return FieldKind::kString;
  else if constexpr (std::is_same_v<T, char>) return FieldKind::kChar;
  else if constexpr (std::is_same_v<T, uint8_t>) return FieldKind::kByte;
  else if constexpr (std::is_same_v<T, bool>) return FieldKind::kBool;
  else if constexpr (std::is_same_v<T, uint16_t>) return FieldKind::kWord;
  else if constexpr (std::is_same_v<T, int16_t>) return FieldKind::kInteger;
  else if constexpr (std::is_same_v<T, int32_t>) return FieldKind::kLongint;
  else if constexpr (std::is_same_v<T, uint32_t>) return FieldKind::kLongword;
  else if constexpr (std::is_same_v<T, double>) return FieldKind::kReal;
  else if constexpr (std::is_same_v<T, TFidoAddr>) return FieldKind::kAddress;
  else return FieldKind::kRecord;  // needs kSize and Layout()
}

constexpr uint16_t SizeOfKind(FieldKind k) {
  switch (k) {
    case FieldKind::kChar:
    case FieldKind::kByte:
    case FieldKind::kBool: return 1;
    case FieldKind::kWord:
    case FieldKind::kFlags16:
    case FieldKind::kInteger: return 2;
    case FieldKind::kLongint:
    case FieldKind::kLongword: return 4;
    case FieldKind::kReal: return 6;
    case FieldKind::kAddress: return 8;
    default: return 0;  // strings: Cap(); records: their size
  }
}

template <auto Member>
void* EntryAt(void* record, size_t i) {
  using R = decltype(RecordOf(Member));
  auto& m = static_cast<R*>(record)->*Member;
  if constexpr (Entries<std::remove_reference_t<decltype(m)>>::count > 1)
    return &m[i];
  else
    return &m;
}

template <class R>
uint8_t* RawOf(void* record) {
  return static_cast<R*>(record)->raw.data();
}

}  // namespace layout_detail

// The field of a member, its kind and number of entries taken from the
// member's type: std::string is a string (give its capacity with Cap), a
// std::array gives entries, a record type with a layout is embedded.
template <auto Member>
constexpr Field FieldOf(std::string_view name) {
  using M = decltype(layout_detail::MemberOf(Member));
  using E = typename layout_detail::Entries<M>::type;
  Field f;
  f.name = name;
  f.entry = &layout_detail::EntryAt<Member>;
  f.kind = layout_detail::KindOf<E>();
  f.count = uint16_t(layout_detail::Entries<M>::count);
  if constexpr (layout_detail::KindOf<E>() == FieldKind::kRecord) {
    f.entry_size = uint16_t(E::kSize);
    f.sub = &E::Layout;
  } else {
    f.entry_size = layout_detail::SizeOfKind(f.kind);
  }
  return f;
}

#define TW_FIELD(Record, member) ::tw::FieldOf<&Record::member>(#member)

// Bytes without a member, kept as read (zero in a new record).
constexpr Field ReservedField(uint16_t offset, uint16_t size) {
  Field f;
  f.name = "reserved";
  f.offset = offset;
  f.kind = FieldKind::kReserved;
  f.entry_size = size;
  return f;
}

// True when the fields lie back to back from offset 0 and end at `size`,
// and every string has its capacity.
constexpr bool CoversRecord(std::span<const Field> fields, size_t size) {
  size_t at = 0;
  for (const Field& f : fields) {
    if (f.offset != at || f.entry_size == 0 || f.count == 0) return false;
    if (f.kind == FieldKind::kString && f.entry_size != f.capacity + 1) return false;
    at += size_t(f.entry_size) * f.count;
  }
  return at == size;
}

// The layout of record type R over its table; checked to cover kSize.
template <class R>
constexpr RecordLayout MakeLayout(std::string_view name, std::span<const Field> fields) {
  RecordLayout l{name, R::kSize, fields};
  if constexpr (requires(R r) { r.raw; }) l.raw = &layout_detail::RawOf<R>;
  return l;
}

// Writes every field of `record` over the bytes at dst, which hold the
// bytes to keep (see the top of this file).
void EncodeFields(const RecordLayout& layout, const void* record, uint8_t* dst);
// Reads every field; embedded records with kept bytes get theirs.
void DecodeFields(const RecordLayout& layout, void* record, const uint8_t* src);

template <class R>
void EncodeRecord(const R& record, uint8_t* dst) {
  std::memcpy(dst, record.raw.data(), R::kSize);
  EncodeFields(R::Layout(), &record, dst);
}

template <class R>
R DecodeRecord(const uint8_t* src) {
  R record;
  std::memcpy(record.raw.data(), src, R::kSize);
  DecodeFields(R::Layout(), &record, src);
  return record;
}

// The record's kSize bytes as a string.
template <class R>
std::string EncodedBytes(const R& record) {
  std::string out(R::kSize, '\0');
  record.Encode(reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

// The records one after the other, as a database file holds them.
template <class R, class Container>
std::string EncodedFile(const Container& records) {
  std::string out;
  out.reserve(records.size() * R::kSize);
  for (const R& r : records) out += EncodedBytes(r);
  return out;
}

// Defines Layout(), Encode and Decode of a record type over its table and
// checks at compile time that the table covers the record.
#define TW_DEFINE_RECORD(Record, table)                                         \
  static_assert(::tw::CoversRecord(table, Record::kSize),                       \
                "the field table of " #Record " must cover the record exactly"); \
  const ::tw::RecordLayout& Record::Layout() {                                  \
    static constexpr ::tw::RecordLayout layout =                                \
        ::tw::MakeLayout<Record>(#Record, table);                               \
    return layout;                                                              \
  }                                                                             \
  void Record::Encode(uint8_t* dst) const { ::tw::EncodeRecord(*this, dst); }   \
  Record Record::Decode(const uint8_t* src) { return ::tw::DecodeRecord<Record>(src); }

// Defines Layout() of an embedded part (no codec of its own).
#define TW_DEFINE_PART(Part, table)                                           \
  static_assert(::tw::CoversRecord(table, Part::kSize),                       \
                "the field table of " #Part " must cover the record exactly"); \
  const ::tw::RecordLayout& Part::Layout() {                                  \
    static constexpr ::tw::RecordLayout layout = ::tw::MakeLayout<Part>(#Part, table); \
    return layout;                                                            \
  }

// Access by field, for screens and scripts.

// A field name with an optional entry: "MailPath", "Aka[3]",
// "XlatTable[128]". `entry` is 0-based; `whole` when an array was named
// without an entry.
struct FieldSelector {
  const Field* field = nullptr;
  size_t entry = 0;
  bool whole = false;
};
// Nothing for an unknown name or an entry out of range.
std::optional<FieldSelector> ParseFieldSelector(const RecordLayout& layout, std::string_view text);

// "Aka[3]" for arrays, the plain name otherwise.
std::string FieldEntryName(const Field& field, size_t entry);

// The value of one entry as text (code page 437): texts as they are, chars
// as one character (empty for a zero byte), numbers in decimal, booleans as
// ON or OFF, addresses as zone:net/node[.point]; records and reserved bytes
// give nothing.
std::string FieldValueText(const void* record, const Field& field, size_t entry);

struct FieldSetResult {
  bool ok = false;
  bool cut = false;   // a text longer than the capacity was cut
  std::string error;  // why the value was refused
};
// Checks `text` (code page 437) by the field's kind and rules and, when it
// is accepted, stores it in one entry. A refused value leaves the record as
// it was. Texts longer than the capacity are cut (and accepted).
FieldSetResult SetFieldValue(void* record, const Field& field, size_t entry,
                             std::string_view text);

// Assigns the defaults of the table (Field::default_text) to `record`.
void ApplyFieldDefaults(const RecordLayout& layout, void* record);

}  // namespace tw
