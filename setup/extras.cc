#include "setup/extras.h"

#include "setup/install.h"

namespace tw {
namespace {

struct Registration {
  Registration() { RegisterSetupExtras(); }
};
const Registration kRegistration;

}  // namespace

void RegisterSetupExtras() { RegisterInstaller(); }

}  // namespace tw
