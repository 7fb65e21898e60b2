// The field table of TConfig: every field of TW.CFG once, in file order,
// with its offset, kind, capacity, entries, setup label, default and
// limits, in the scheme of every record layout (core/layout.h). Encoding,
// decoding, the defaults and access by name (the twsetup options, the
// setup screens) all go through it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/layout.h"

namespace tw {

using ConfigField = Field;

// Every field, in file order, without gaps, ending at TConfig::kSize.
std::span<const ConfigField> ConfigFields();

// The field of a name, compared without regard to case.
const ConfigField* FindConfigField(std::string_view name);

// "MailPath", "Aka[3]", "XlatTable[128]" (see core/layout.h).
std::optional<FieldSelector> ParseFieldSelector(std::string_view text);

// The value of one entry as text (see core/layout.h).
inline std::string FieldValueText(const TConfig& cfg, const ConfigField& field, size_t entry) {
  return FieldValueText(static_cast<const void*>(&cfg), field, entry);
}

// Checks and stores a value typed as text (see core/layout.h).
inline FieldSetResult SetFieldValue(TConfig& cfg, const ConfigField& field, size_t entry,
                                    std::string_view text) {
  return SetFieldValue(static_cast<void*>(&cfg), field, entry, text);
}

}  // namespace tw
