// Big unsigned numbers for the UUCP name mapper.
//
// A number is a fixed run of bytes, most significant byte first. The name
// mapper reads a name as a number in one base and writes it in another, so
// three operations are enough: multiply by a small factor, add a small value
// and divide by a small divisor.
#ifndef TW_UUCP_ARBMATH_H_
#define TW_UUCP_ARBMATH_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tw::uucp {

// Width of the numbers the name mapper works with, in bytes.
inline constexpr std::size_t digits = 20;

using Number = std::array<std::uint8_t, digits>;

// number := number * range, worked from the last byte to the first with a
// carry. Returns false when the product does not fit into the bytes of
// `number`; the bytes then hold the product cut to their width.
[[nodiscard]] bool mult(std::span<std::uint8_t> number, unsigned range);

// number := number + range, worked from the last byte to the first; stops as
// soon as nothing is left to carry. Returns false when the sum does not fit;
// the bytes then hold the sum cut to their width.
[[nodiscard]] bool add(std::span<std::uint8_t> number, unsigned range);

// number := number / divisor and remain := the remainder, worked from the
// first byte to the last. Returns whether the number was non-zero before the
// division. `divisor` must not be 0 (std::invalid_argument).
bool adiv(std::span<std::uint8_t> number, unsigned divisor, unsigned& remain);

}  // namespace tw::uucp

#endif  // TW_UUCP_ARBMATH_H_
