// The fax phone books: the screen of Fax config > DataBase [430] registers
// itself (setup/phone_book.cc); its description is here for the tests.
#pragma once

#include "setup/engine/db_editor.h"

namespace tw {

const DbEditorSpec& FaxPhoneBookSpec();

}  // namespace tw
