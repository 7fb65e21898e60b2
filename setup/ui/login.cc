/*
 * Picks a user from the list read from the user file and makes that user the active one once the
 * typed password matches. With no users in the file RunLogin passes without touching state.user,
 * so SetDefaultUser has to run before it for the state to hold a user in that case. After ESC the
 * loaded records are wiped and the state stays as it was.
 */
#include "setup/ui/login.h"

#include "core/files.h"
#include "setup/password.h"
#include "setup/ui/menu.h"
#include "setup/ui/toolkit.h"

namespace tw {

void SetDefaultUser(SetupState& state) {
  state.user = TSystemUser{};
  state.user.user_name = state.cfg.SysopName;
  state.user.security = 65535;
  state.user.flags = TSystemUser::kKil | TSystemUser::kSup;
  state.user_address = state.cfg.Aka[0];
}

bool RunLogin(SetupState& state) {
  std::string path = AddBackslash(state.cfg.FidoServerPath) + kSystemUsersFileName;
  std::vector<TSystemUser> users = ReadSystemUsers(path);
  if (users.empty()) return true;
  std::vector<std::string> names;
  names.reserve(users.size());
  for (const TSystemUser& u : users) names.push_back(u.user_name);

  auto check = [&](size_t index) -> bool {
    ScreenGuard guard;
    WriteField(false, 10, 24, 20, 24, kBlack, kLightGrey, false, "Password: ");
    bool changed = false;
    std::string typed = LineInput(false, true, "", 17, 20, 24, 37, 24, kBlack, kLightGrey, changed);
    bool ok = CheckPassword(users[index].password, typed);
    WipeText(typed);
    return ok;
  };
  // A false answer from check keeps the list open, so a wrong password leads back to the choice of
  // user; ESC gives -1.
  int chosen = PickFromList(names, 6, 1, state.palette, true, 35, check);
  if (chosen < 0) {
    for (TSystemUser& u : users) WipeUser(u);
    return false;
  }
  TSystemUser& user = users[size_t(chosen)];
  if (!user.password.empty() && !IsPasswordHash(user.password)) {
    // An older file's clear password: keep only its hash from now on.
    WriteSystemUser(path, size_t(chosen), user);
  }
  state.user = user;
  WipeUser(state.user);
  state.user_address = state.cfg.Aka[0];
  for (TSystemUser& u : users) WipeUser(u);
  return true;
}

}  // namespace tw
