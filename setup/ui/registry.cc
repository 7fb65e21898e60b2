#include <map>

#include "setup/ui/setup_state.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

std::map<std::string, ScreenFn, std::less<>>& Screens() {
  static std::map<std::string, ScreenFn, std::less<>> m;
  return m;
}

std::map<std::string, ScreenFn, std::less<>>& Items() {
  static std::map<std::string, ScreenFn, std::less<>> m;
  return m;
}

InstallerFn& Installer() {
  static InstallerFn fn;
  return fn;
}

}  // namespace

void SetInstaller(InstallerFn fn) { Installer() = std::move(fn); }
const InstallerFn* FindInstaller() { return Installer() ? &Installer() : nullptr; }

void RegisterScreen(std::string_view id, ScreenFn fn) { Screens()[std::string(id)] = std::move(fn); }
void RegisterItem(std::string_view id, ScreenFn fn) { Items()[std::string(id)] = std::move(fn); }

const ScreenFn* FindScreen(std::string_view id) {
  auto it = Screens().find(id);
  return it == Screens().end() ? nullptr : &it->second;
}

const ScreenFn* FindItem(std::string_view id) {
  auto it = Items().find(id);
  return it == Items().end() ? nullptr : &it->second;
}

void ClearScreenRegistry() {
  Screens().clear();
  Items().clear();
  Installer() = nullptr;
}

void ShowNotAvailable() { ErrorBox(18, 12, kNotAvailableText); }

}  // namespace tw
