// UUCP system [100]: the local UUCP node, its domain and aliases, the
// default host, the organisation, and the routing text UROUTE_.TXT.
#include "setup/engine/config_screen.h"
#include "setup/screens/uucp_text_files.h"

namespace tw {
namespace {

// A new routing text explains itself.
constexpr std::string_view kRouteTemplate =
    "; UUCP domain routing. Syntax:\r\n"
    "; ViaNode domain1 domain2 ...\r\n"
    "; All mail destined to \"domains\" will be routed through \"ViaNode\".\r\n"
    "; Lines cannot be longer than 255 characters.\r\n"
    "; Ex:\r\n"
    "; uplink example.com example.org\r\n";

// A domain alias: the domain alone, without any "@"; an empty entry
// removes the alias.
constexpr FieldEditor DomainAlias(std::string_view field) {
  return edit::Text(field).Trimmed().Strip("@");
}

const ConfigScreen kUucpSystem{
    "100",
    {
        {'0', "UUCP ~Node Name", "Name of the local UUCP Node",
         edit::Text("UucpNodeName").Trimmed().KeepIfEmpty()},
        {'1', "Main ~UUCP Domain", "Name of the full Domain (without @)",
         DomainAlias("UucpDomain[1]").KeepIfEmpty()},
        {'2', "UUCP Domain Alias ~1", "", DomainAlias("UucpDomain[2]")},
        {'3', "UUCP Domain Alias ~2", "", DomainAlias("UucpDomain[3]")},
        {'4', "UUCP Domain Alias ~3", "", DomainAlias("UucpDomain[4]")},
        {'5', "UUCP Domain Alias ~4", "", DomainAlias("UucpDomain[5]")},
        {'6', "UUCP Domain Alias ~5", "", DomainAlias("UucpDomain[6]")},
        {'7', "UUCP Domain Alias ~6", "", DomainAlias("UucpDomain[7]")},
        {'8', "UUCP Domain Alias ~7", "", DomainAlias("UucpDomain[8]")},
        {'9', "UUCP Domain Alias ~8", "", DomainAlias("UucpDomain[9]")},
        {'A', "UUCP Domain Alias ~9", "", DomainAlias("UucpDomain[10]")},
        {'B', "Default Host", "Name of remote Host used as the default routing for UUCP mail",
         edit::Text("DefaultHost").Trimmed()},
        {'C', "Organization", "Name of your Organization. May be left blank",
         edit::Text("Organization", 60)},
        {'D', "Uuc~p Route", "Edit UUCP Routing file", UucpTextFile(UucpRouteFile, kRouteTemplate)},
        {'E', "Return", "Return to Previous Menu", edit::Quit()},
    }};
TW_REGISTER_CONFIG_SCREEN(kUucpSystem);

}  // namespace
}  // namespace tw
