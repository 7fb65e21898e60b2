// DOS names of a UUPC spool back to UNIX spool names.
#ifndef TW_UUCP_DOS2UNIC_H_
#define TW_UUCP_DOS2UNIC_H_

#include <string>
#include <string_view>

namespace tw::uucp {

// Maps the DOS name `host`, a relative path remote/type/short-name, to the
// UNIX spool name. `remote` is the remote system of the spool, `E_nodename`
// this system's node name. Fails (returns false, `canon` unchanged) when the
// name does not have that form, when its number gives no node-name prefix,
// or when the result does not map back to `host` exactly.
bool exportpath(std::string& canon, std::string_view host,
                std::string_view remote, std::string_view E_nodename);

}  // namespace tw::uucp

#endif  // TW_UUCP_DOS2UNIC_H_
