/*
 * Keeps the tables that map a screen or item number to the function that opens it. ScreenRegistrar
 * objects fill the built-in pair during static initialisation, RegisterScreen and RegisterItem
 * fill a second pair, and a lookup tries that second pair first. The installer is a single slot
 * beside them.
 */
#include <map>

#include "setup/ui/setup_state.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

using Registry = std::map<std::string, ScreenFn, std::less<>>;

// Replacements made by tests.
Registry& Screens() {
  // Built on first use, so a registrar in another source file finds the map ready whatever the
  // order of static initialisation.
  static Registry m;
  return m;
}
Registry& Items() {
  static Registry m;
  return m;
}

// The program's own screens, registered during static initialisation.
Registry& BuiltinScreens() {
  static Registry m;
  return m;
}
Registry& BuiltinItems() {
  static Registry m;
  return m;
}
std::vector<std::string>& Duplicates() {
  static std::vector<std::string> d;
  return d;
}

// The pointer aims into a map and holds only while that entry stays: ClearScreenRegistry ends
// pointers to replacements.
const ScreenFn* Find(const Registry& over, const Registry& builtin, std::string_view id) {
  if (auto it = over.find(id); it != over.end()) return &it->second;
  if (auto it = builtin.find(id); it != builtin.end()) return &it->second;
  return nullptr;
}

InstallerFn& Installer() {
  static InstallerFn fn;
  return fn;
}

}  // namespace

ScreenRegistrar::ScreenRegistrar(Kind kind, std::string_view id, ScreenFn fn) {
  Registry& r = kind == kScreen ? BuiltinScreens() : BuiltinItems();
  // emplace leaves an existing entry alone: the first function registered stays, the second is
  // only listed.
  if (!r.emplace(std::string(id), std::move(fn)).second)
    Duplicates().push_back((kind == kScreen ? "screen " : "item ") + std::string(id));
}

std::vector<std::string> DuplicateRegistrations() { return Duplicates(); }

void SetInstaller(InstallerFn fn) { Installer() = std::move(fn); }
// An empty function counts as no installer.
const InstallerFn* FindInstaller() { return Installer() ? &Installer() : nullptr; }

void RegisterScreen(std::string_view id, ScreenFn fn) { Screens()[std::string(id)] = std::move(fn); }
void RegisterItem(std::string_view id, ScreenFn fn) { Items()[std::string(id)] = std::move(fn); }

const ScreenFn* FindScreen(std::string_view id) { return Find(Screens(), BuiltinScreens(), id); }
const ScreenFn* FindItem(std::string_view id) { return Find(Items(), BuiltinItems(), id); }

void ClearScreenRegistry() {
  Screens().clear();
  Items().clear();
}

}  // namespace tw
