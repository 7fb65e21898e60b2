/*
 * Loads and stores two small files as fixed-size byte images, turning missing or short input into
 * an empty result or defaults. Names are appended to config_dir as it stands, so the caller must
 * pass it with its closing separator.
 */
#include "setup/ui/desk.h"

#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {

std::optional<Palette> ReadPalette(std::string_view config_dir) {
  std::optional<std::string> bytes = ReadWholeFile(std::string(config_dir) + kPaletteFileName);
  // Eight bytes are enough; anything after them is ignored.
  if (!bytes || bytes->size() < 8) return std::nullopt;
  Palette p;
  for (size_t i = 0; i < 8; ++i) p[i] = uint8_t((*bytes)[i]);
  return p;
}

bool WritePalette(std::string_view config_dir, const Palette& palette) {
  std::optional<File> f =
      File::TryOpen(std::string(config_dir) + kPaletteFileName, OpenMode::kCreate);
  if (!f) return false;
  f->Write(palette.data(), palette.size());
  f->Close();
  return true;
}

TDeskSettings ReadDesk(std::string_view config_dir) {
  std::optional<std::string> bytes = ReadWholeFile(std::string(config_dir) + kDeskFileName);
  if (!bytes || bytes->size() < TDeskSettings::kSize) return TDeskSettings{};
  return TDeskSettings::Decode(reinterpret_cast<const uint8_t*>(bytes->data()));
}

bool WriteDesk(std::string_view config_dir, std::optional<bool> mouse,
               std::optional<std::string> keystrokes) {
  std::string path = std::string(config_dir) + kDeskFileName;
  TDeskSettings desk;
  std::optional<File> f = File::TryOpen(path, OpenMode::kReadWrite);
  if (f) {
    uint8_t buf[TDeskSettings::kSize];
    // A shorter file leaves desk at its defaults, and the full record is written below.
    if (f->ReadAt(0, buf, sizeof buf) == sizeof buf) desk = TDeskSettings::Decode(buf);
  } else {
    f = File::TryOpen(path, OpenMode::kCreate);
    if (!f) return false;
  }
  // An empty optional keeps what was read; an empty string, being a value, clears the keystrokes.
  if (mouse) desk.mouse = *mouse;
  if (keystrokes) desk.keystrokes = *keystrokes;
  uint8_t out[TDeskSettings::kSize];
  desk.Encode(out);
  f->WriteAt(0, out, sizeof out);
  f->Close();
  return true;
}

}  // namespace tw
