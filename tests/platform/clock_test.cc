#include "platform/clock.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// A wait of no time or of a negative time (a computed delay that has
// passed already) returns at once instead of looping on the error.
TEST(ClockTest, SleepOfNoTimeReturns) {
  for (int ms : {0, -1, -1500}) SleepMs(ms);
  SleepMs(1);
}

}  // namespace
}  // namespace tw
