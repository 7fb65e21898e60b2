/*
 * Moves records between their C++ members and their fixed disk bytes, and reads or sets single
 * members as text, all driven by the field tables. EncodeFields and DecodeFields walk a table and
 * hand each array entry to a switch on its kind. Text access goes from ParseFieldSelector, which
 * yields a field and a 0-based entry, to FieldValueText or SetFieldValue; ApplyFieldDefaults uses
 * the same setter, so defaults obey the same rules as typed values. A new FieldKind needs a case
 * in each of these switches.
 */
#include "core/layout.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "core/coding.h"
#include "core/text.h"

namespace tw {
namespace {

using K = FieldKind;

// The cast is unchecked: T must be the member type that belongs to f.kind. Reserved fields have no
// entry function, so this must not be called for them.
template <class T>
T& At(void* record, const Field& f, size_t i) {
  return *static_cast<T*>(f.entry(record, i));
}
template <class T>
const T& At(const void* record, const Field& f, size_t i) {
  return *static_cast<const T*>(f.entry(const_cast<void*>(record), i));
}

// Strings, booleans and reals are decoded from p before anything is written, so the caller must
// have filled p with the bytes to keep, or with zeros. The integer kinds and chars are written
// without a comparison, since each value has just one byte form and rewriting it changes nothing.
void EncodeEntry(const Field& f, const void* rec, size_t i, uint8_t* p) {
  switch (f.kind) {
    case K::kString: {
      const std::string& s = At<std::string>(rec, f, i);
      if (DecodeString(p, f.capacity) != s) EncodeString(p, f.capacity, s);
      break;
    }
    case K::kChar: p[0] = uint8_t(At<char>(rec, f, i)); break;
    case K::kByte: p[0] = At<uint8_t>(rec, f, i); break;
    case K::kBool: {
      bool v = At<bool>(rec, f, i);
      if (DecodeBool(p) != v) EncodeBool(p, v);
      break;
    }
    case K::kWord:
    case K::kFlags16: EncodeFixed16(p, At<uint16_t>(rec, f, i)); break;
    case K::kInteger: EncodeFixed16(p, uint16_t(At<int16_t>(rec, f, i))); break;
    case K::kLongint: EncodeFixed32(p, uint32_t(At<int32_t>(rec, f, i))); break;
    case K::kLongword: EncodeFixed32(p, At<uint32_t>(rec, f, i)); break;
    case K::kReal: {
      double v = At<double>(rec, f, i);
      if (DecodeReal6(p) != v) EncodeReal6(p, v);
      break;
    }
    case K::kAddress: At<TFidoAddr>(rec, f, i).Encode(p); break;
    case K::kRecord: {
      const RecordLayout& sub = f.sub();
      const void* part = f.entry(const_cast<void*>(rec), i);
      // A part with kept bytes of its own lays them down first, then its fields go over them. A
      // part without them, such as TFidoLink, relies on the enclosing record's bytes already being
      // at p.
      if (sub.raw) std::memcpy(p, sub.raw(const_cast<void*>(part)), sub.size);
      EncodeFields(sub, part, p);
      break;
    }
    case K::kReserved: break;
  }
}

void DecodeEntry(const Field& f, void* rec, size_t i, const uint8_t* p) {
  switch (f.kind) {
    case K::kString: At<std::string>(rec, f, i) = DecodeString(p, f.capacity); break;
    case K::kChar: At<char>(rec, f, i) = char(p[0]); break;
    case K::kByte: At<uint8_t>(rec, f, i) = p[0]; break;
    case K::kBool: At<bool>(rec, f, i) = DecodeBool(p); break;
    case K::kWord:
    case K::kFlags16: At<uint16_t>(rec, f, i) = DecodeFixed16(p); break;
    case K::kInteger: At<int16_t>(rec, f, i) = DecodeInt16(p); break;
    case K::kLongint: At<int32_t>(rec, f, i) = DecodeInt32(p); break;
    case K::kLongword: At<uint32_t>(rec, f, i) = DecodeFixed32(p); break;
    case K::kReal: At<double>(rec, f, i) = DecodeReal6(p); break;
    case K::kAddress: At<TFidoAddr>(rec, f, i) = TFidoAddr::Decode(p); break;
    case K::kRecord: {
      const RecordLayout& sub = f.sub();
      void* part = f.entry(rec, i);
      // The part's bytes are kept here because the enclosing DecodeRecord fills only the raw of
      // the outer record; a later encode of the part starts from them.
      if (sub.raw) std::memcpy(sub.raw(part), p, sub.size);
      DecodeFields(sub, part, p);
      break;
    }
    case K::kReserved: break;
  }
}

bool ParseNumber(std::string_view text, long long* value) {
  return ParseDecimal(TrimText(text), value);
}

std::string RangeError(long long lo, long long hi) {
  return "must be a number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

// The largest magnitude a 6-byte real holds: 2^127 x (2 - 2^-39).
constexpr double kReal6Max = 1.7014118346046e38;

// The accepted range of a number typed for the field.
void NumberRange(const Field& f, long long* lo, long long* hi) {
  // These three kinds return their full range and ignore the table's Range(), whose limits are
  // unsigned 16-bit and could not express it.
  switch (f.kind) {
    case K::kInteger: *lo = -32768; *hi = 32767; return;
    case K::kLongint: *lo = INT32_MIN; *hi = INT32_MAX; return;
    case K::kLongword: *lo = 0; *hi = UINT32_MAX; return;
    default: break;
  }
  *lo = f.min;
  *hi = f.max;
  // Both limits at zero mean that the table gave no Range(), so the width of the kind decides.
  // Hudson Board has Range(0, 200) and keeps 200 instead of 255.
  if (*lo == 0 && *hi == 0) *hi = f.kind == K::kByte ? 255 : 65535;
}

}  // namespace

const Field* RecordLayout::Find(std::string_view field_name) const {
  for (const Field& f : fields)
    if (EqualsNoCase(f.name, field_name)) return &f;
  return nullptr;
}

// Entries of an array lie entry_size bytes apart: the third Fido link of an area (i = 2) goes to
// 405 + 2 x 10 = 425.
void EncodeFields(const RecordLayout& layout, const void* record, uint8_t* dst) {
  for (const Field& f : layout.fields)
    for (size_t i = 0; i < f.count; ++i)
      EncodeEntry(f, record, i, dst + f.offset + i * f.entry_size);
}

void DecodeFields(const RecordLayout& layout, void* record, const uint8_t* src) {
  for (const Field& f : layout.fields)
    for (size_t i = 0; i < f.count; ++i)
      DecodeEntry(f, record, i, src + f.offset + i * f.entry_size);
}

// Turns a typed name into a field and an entry. The number in brackets counts from field.first,
// the result from 0: with first = 128, "[130]" selects entry 2.
std::optional<FieldSelector> ParseFieldSelector(const RecordLayout& layout, std::string_view text) {
  FieldSelector sel;
  size_t open = text.find('[');
  if (open == std::string_view::npos) {
    sel.field = layout.Find(text);
    if (sel.field == nullptr) return std::nullopt;
    // An array named without brackets leaves entry at 0, so callers must look at whole before
    // using it.
    sel.whole = sel.field->is_array();
    return sel;
  }
  // The text holds at least the '[' here, so back() is valid. With ']' required at the end, the
  // length below cannot go under zero: "Aka[3]" gives 6 - 3 - 2 = 1 digit.
  if (text.back() != ']') return std::nullopt;
  sel.field = layout.Find(text.substr(0, open));
  // Brackets on a single field are refused, even "[1]".
  if (sel.field == nullptr || !sel.field->is_array()) return std::nullopt;
  long long n = 0;
  if (!ParseDecimal(text.substr(open + 1, text.size() - open - 2), &n)) return std::nullopt;
  if (n < sel.field->first || n >= sel.field->first + sel.field->count) return std::nullopt;
  sel.entry = size_t(n - sel.field->first);
  return sel;
}

std::string FieldEntryName(const Field& field, size_t entry) {
  std::string name(field.name);
  if (field.is_array()) name += "[" + std::to_string(field.first + entry) + "]";
  return name;
}

std::string FieldValueText(const void* record, const Field& field, size_t entry) {
  switch (field.kind) {
    case K::kString: return At<std::string>(record, field, entry);
    case K::kChar: {
      char c = At<char>(record, field, entry);
      return c == 0 ? std::string() : std::string(1, c);
    }
    case K::kByte: return std::to_string(At<uint8_t>(record, field, entry));
    case K::kBool: return At<bool>(record, field, entry) ? "ON" : "OFF";
    case K::kWord:
    case K::kFlags16: return std::to_string(At<uint16_t>(record, field, entry));
    case K::kInteger: return std::to_string(At<int16_t>(record, field, entry));
    case K::kLongint: return std::to_string(At<int32_t>(record, field, entry));
    case K::kLongword: return std::to_string(At<uint32_t>(record, field, entry));
    case K::kReal: {
      char buf[40];
      // Twelve significant digits are about what the 40-bit mantissa of a 6-byte real can carry.
      std::snprintf(buf, sizeof buf, "%.12g", At<double>(record, field, entry));
      return buf;
    }
    case K::kAddress: return FormatAddress(At<TFidoAddr>(record, field, entry));
    case K::kRecord:
    case K::kReserved: return {};
  }
  return {};
}

// Each case checks first and stores last, returning early with an error, so only an accepted value
// reaches the ok at the end. The error texts lack a subject, which leaves the caller to put the
// field's name in front.
FieldSetResult SetFieldValue(void* record, const Field& field, size_t entry,
                             std::string_view text) {
  FieldSetResult r;
  if (entry >= field.count) {
    // The message counts as the user does: entry 255 of the Fido links, one past the last, is
    // reported as 256.
    r.error = "has no entry " + std::to_string(field.first + entry);
    return r;
  }
  switch (field.kind) {
    case K::kString: {
      std::string value(text);
      // Only address texts are trimmed; other strings keep their blanks. Normalising comes before
      // the capacity test, so the length that counts is that of the normalised form.
      if (field.check == FieldCheck::kAddress || field.check == FieldCheck::kAddressOrEmpty) {
        value = TrimText(value);
        if (value.empty()) {
          if (field.check == FieldCheck::kAddress) {
            r.error = "must be a Fido address (zone:net/node[.point])";
            return r;
          }
        } else if (!NormalizeAddress(&value)) {
          r.error = "is not a valid Fido address (zone:net/node[.point])";
          return r;
        }
      }
      // Cutting is not a refusal: ten characters for a Cap(8) field set cut, and ok still becomes
      // true.
      r.cut = value.size() > field.capacity;
      At<std::string>(record, field, entry) = Cut(value, field.capacity);
      break;
    }
    case K::kChar: {
      if (text.size() != 1) {
        r.error = "must be a single character";
        return r;
      }
      if (!field.chars.empty() && field.chars.find(text[0]) == std::string_view::npos) {
        r.error = "must be one of " + std::string(field.chars);
        return r;
      }
      At<char>(record, field, entry) = text[0];
      break;
    }
    case K::kByte:
    case K::kWord:
    case K::kFlags16:
    case K::kInteger:
    case K::kLongint:
    case K::kLongword: {
      long long lo = 0, hi = 0, n = 0;
      NumberRange(field, &lo, &hi);
      if (!ParseNumber(text, &n) || n < lo || n > hi) {
        r.error = RangeError(lo, hi);
        return r;
      }
      if (field.check == FieldCheck::kClearBit15) n &= 0x7FFF;
      // Bit 0 stands for ALL and swallows the other bits: 7 is stored as 1, while 6 stays 6.
      if (field.check == FieldCheck::kDigestDays && (n & 1) != 0) n = 1;
      // The range check lets the casts keep the value, provided that a Range() given to a byte
      // field stays within 255.
      switch (field.kind) {
        case K::kByte: At<uint8_t>(record, field, entry) = uint8_t(n); break;
        case K::kInteger: At<int16_t>(record, field, entry) = int16_t(n); break;
        case K::kLongint: At<int32_t>(record, field, entry) = int32_t(n); break;
        case K::kLongword: At<uint32_t>(record, field, entry) = uint32_t(n); break;
        default: At<uint16_t>(record, field, entry) = uint16_t(n); break;
      }
      break;
    }
    case K::kBool: {
      std::string t = UpperText(TrimText(text));
      if (t != "ON" && t != "OFF") {
        r.error = "must be ON or OFF";
        return r;
      }
      At<bool>(record, field, entry) = t == "ON";
      break;
    }
    case K::kReal: {
      std::string t = TrimText(text);
      char* end = nullptr;
      // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
      // would refuse a good number.
      errno = 0;
      double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
      // The end test refuses trailing text such as "1.5x", and isfinite refuses "inf" and "nan",
      // which strtod accepts.
      if (t.empty() || end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v) ||
          std::fabs(v) > kReal6Max) {
        r.error = "must be a real number";
        return r;
      }
      At<double>(record, field, entry) = RoundToReal6(v);
      break;
    }
    case K::kAddress: {
      std::string value = TrimText(text);
      // Normalising also validates, so ParseAddress gets only text that has passed.
      if (!NormalizeAddress(&value)) {
        r.error = "is not a valid Fido address (zone:net/node[.point])";
        return r;
      }
      At<TFidoAddr>(record, field, entry) = ParseAddress(value);
      break;
    }
    case K::kRecord:
      r.error = "is a record and cannot be set as text";
      return r;
    case K::kReserved:
      r.error = "is reserved";
      return r;
  }
  r.ok = true;
  return r;
}

// Fields without a default text keep what they hold, and embedded records are not entered, so
// their values come from their own member initialisers. A refused default is an error in the
// table, not in user input, and therefore throws.
void ApplyFieldDefaults(const RecordLayout& layout, void* record) {
  for (const Field& f : layout.fields) {
    if (f.default_text.empty()) continue;
    auto set = [&](size_t entry, std::string_view text) {
      if (!SetFieldValue(record, f, entry, text).ok)
        throw std::logic_error("bad default of " + std::string(f.name));
    };
    if (f.default_text.find('\n') == std::string_view::npos) {
      for (size_t i = 0; i < f.count; ++i) set(i, f.default_text);
      continue;
    }
    // Line by line, an empty line skips its entry: "A", an empty line and "C" on four entries set
    // the first and third and leave the others as they were. Lines beyond the last entry are
    // ignored. A single line closed by a line end sets only the first entry, where the same text
    // without it would fill them all.
    std::string_view rest = f.default_text;
    for (size_t i = 0; i < f.count && !rest.empty(); ++i) {
      size_t nl = rest.find('\n');
      std::string_view line = rest.substr(0, nl);
      if (!line.empty()) set(i, line);
      rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    }
  }
}

}  // namespace tw
