/*
 * Does long arithmetic in place on bytes with the highest first, keeping the carry or remainder in
 * 64 bits so that a byte times an unsigned factor cannot overflow.
 */
#include "uucp/arbmath.h"

#include <stdexcept>

namespace tw::uucp {

bool mult(std::span<std::uint8_t> number, unsigned range) {
  std::uint64_t carry = 0;
  for (std::size_t i = number.size(); i-- > 0;) {
    const std::uint64_t t = std::uint64_t{number[i]} * range + carry;
    number[i] = static_cast<std::uint8_t>(t & 0xFF);
    carry = t >> 8;
  }
  return carry == 0;
}

bool add(std::span<std::uint8_t> number, unsigned range) {
  std::uint64_t carry = range;
  for (std::size_t i = number.size(); carry != 0 && i-- > 0;) {
    const std::uint64_t t = std::uint64_t{number[i]} + carry;
    number[i] = static_cast<std::uint8_t>(t & 0xFF);
    carry = t >> 8;
  }
  return carry == 0;
}

bool adiv(std::span<std::uint8_t> number, unsigned divisor, unsigned& remain) {
  if (divisor == 0) throw std::invalid_argument("adiv: divisor 0");
  bool was_nonzero = false;
  std::uint64_t rest = 0;
  for (std::uint8_t& byte : number) {
    if (byte != 0) was_nonzero = true;
    // Brings down the next byte: for 01 00 divided by 88, the first step leaves rest 1, then 256 /
    // 88 gives 2, rest 80.
    const std::uint64_t t = (rest << 8) | byte;
    byte = static_cast<std::uint8_t>(t / divisor);
    rest = t % divisor;
  }
  remain = static_cast<unsigned>(rest);
  return was_nonzero;
}

}  // namespace tw::uucp
