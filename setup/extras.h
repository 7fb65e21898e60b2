// The parts of twsetup beside its menu screens: the installer, the manual
// (F1 and the information menu) and the fax phone books. They register
// themselves when the program starts; a test that cleared the registry
// registers them again with RegisterSetupExtras.
#pragma once

namespace tw {

void RegisterSetupExtras();

}  // namespace tw
