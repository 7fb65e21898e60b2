/*
 * Saves the desktop to one file and rebuilds it from there. Both functions walk the same sequence
 * of signature, windows, null object, palette, colour places and histories, so a change to one
 * side needs the same change in the other. Errors collect in the stream's state, which is tested
 * after the last section instead of after each one.
 */
#include "editor/desktop_file.h"

#include <cstring>

#include "platform/cp437.h"
#include "tui/desktop.h"
#include "tui/history.h"
#include "tui/message_box.h"
#include "tui/window.h"

namespace tw::editor {
namespace {

void ErrorBox(const std::string& text) {
  tui::MessageBox(text, tui::mfError | tui::mfOKButton);
}

// A host path as the screen shows it.
std::string Shown(const std::string& path) { return Utf8ToCp437(path); }

}  // namespace

bool SaveDesktop(tui::Application& app, const std::string& path,
                 const tui::ColorIndexes& colors) {
  if (app.LowMemory()) {
    app.OutOfMemory();
    return false;
  }
  tui::Desktop* desk = app.desktop();
  if (!desk) return false;
  tui::BufferedFileStream s(path, tui::BufferedFileStream::Mode::kReplace);
  if (s.ok()) {
    s.WriteBytes(kDesktopSignature.data(), kDesktopSignature.size());
    for (tui::View* w : desk->Windows()) s.WriteObject(w);
    // Marks the end of the windows, since no count is stored; the reading loop stops at it.
    s.WriteObject(nullptr);
    app.WritePalette(s);
    std::string places = colors.Encode();
    s.Write8(uint8_t(places.size()));
    s.WriteBytes(places.data(), places.size());
    tui::WriteHistory(s, tui::Histories());
  }
  // Nothing replaces the old file unless all of it was written.
  if (!s.ok() || !s.Commit()) {
    ErrorBox("Could not create " + Shown(path));
    return false;
  }
  return true;
}

RetrieveResult RetrieveDesktop(tui::Application& app, const std::string& path,
                               tui::ColorIndexes& colors, size_t color_groups) {
  if (app.LowMemory()) {
    app.OutOfMemory();
    return RetrieveResult::kLowMemory;
  }
  tui::Desktop* desk = app.desktop();
  if (!desk) return RetrieveResult::kNotOpened;
  tui::BufferedFileStream s(path, tui::BufferedFileStream::Mode::kRead);
  if (!s.ok()) {
    ErrorBox("Could not open " + Shown(path));
    return RetrieveResult::kNotOpened;
  }
  char signature[kDesktopSignature.size()];
  // Checked before a window is closed, so a wrong file leaves the desktop as it was.
  if (!s.ReadBytes(signature, sizeof signature) ||
      std::memcmp(signature, kDesktopSignature.data(), sizeof signature) != 0) {
    ErrorBox("Error: Invalid Desktop file.");
    return RetrieveResult::kInvalid;
  }
  // Asks for consent to close before the loop below removes the first window.
  if (!desk->Valid(tui::cmClose)) return RetrieveResult::kCancelled;
  for (tui::View* v : desk->Windows()) {
    if (auto* w = dynamic_cast<tui::Window*>(v))
      w->Close();  // the clipboard's window only hides
    else
      desk->Destroy(v);
  }

  // Each window goes in front of the background, behind those read before
  // it, so the stored order comes back.
  for (size_t n = 0; s.ok(); ++n) {
    std::unique_ptr<tui::Window> w = s.ReadObjectAs<tui::Window>();
    if (!w) break;  // the null object, or an error
    // Tested after the null object, so exactly kMaxChildren windows still pass and one more is bad
    // data.
    if (n >= tui::Stream::kMaxChildren) {
      s.SetError(tui::StreamStatus::kBadData);
      break;
    }
    // A window that ValidView turns down is left out, and reading goes on with the next.
    if (std::unique_ptr<tui::View> v = app.ValidView(std::move(w)))
      desk->InsertInFrontOf(std::move(v), desk->background());
  }
  app.ReadPalette(s);
  size_t n = s.Read8();
  std::string places(n, '\0');
  // With a length of 0 Decode is not called and the present colour places stay.
  if (s.ReadBytes(places.data(), n) && n != 0 && !colors.Decode(places, color_groups))
    s.SetError(tui::StreamStatus::kBadData);
  tui::ReadHistory(s, tui::Histories());
  if (!s.ok()) {
    ErrorBox("Error reading " + Shown(path));
    return RetrieveResult::kReadError;
  }
  return RetrieveResult::kDone;
}

}  // namespace tw::editor
