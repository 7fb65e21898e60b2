// The AKA routines read straight from the configuration record.

#include "core/address.h"
#include "core/config.h"

namespace tw {

bool IsOwnAka(const TConfig& config, std::string_view address) {
  return IsOwnAka(AkaTablesOf(config), address);
}

std::string DomainOf(const TConfig& config, std::string_view address) {
  return DomainOf(AkaTablesOf(config), address);
}

void MatchAka(const TConfig& config, std::string* origin, std::string_view destination) {
  MatchAka(AkaTablesOf(config), origin, destination);
}

}  // namespace tw
