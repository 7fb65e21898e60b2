// Every record layout read from outside: the first byte picks the layout,
// the rest are its bytes. Whatever is decoded must encode to bytes that
// decode to the same record again, so that a record read and saved
// unchanged stays as it is from then on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <utility>
#include <vector>

#include "tests/fuzz/records.h"

namespace tw::fuzz {
namespace {

template <class R>
void RoundTrip(const uint8_t* data, size_t size) {
  constexpr size_t n = RecordSize<R>();
  std::vector<uint8_t> in(n, 0), once(n, 0), twice(n, 0);
  std::memcpy(in.data(), data, size < n ? size : n);
  EncodeAnyRecord(DecodeAnyRecord<R>(in.data()), once.data());
  EncodeAnyRecord(DecodeAnyRecord<R>(once.data()), twice.data());
  if (once != twice) {
    for (size_t i = 0; i < n; ++i)
      if (once[i] != twice[i]) {
        std::fprintf(stderr, "%s: byte %zu is %02X after one round trip, %02X after two\n",
                     typeid(R).name(), i, once[i], twice[i]);
        break;
      }
    std::abort();
  }
}

template <size_t... I>
void Dispatch(size_t which, const uint8_t* data, size_t size, std::index_sequence<I...>) {
  ((which == I ? RoundTrip<std::tuple_element_t<I, FuzzedRecords>>(data, size) : void()), ...);
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw::fuzz;
  if (size == 0) return 0;
  constexpr size_t kCount = std::tuple_size_v<FuzzedRecords>;
  Dispatch(data[0] % kCount, data + 1, size - 1, std::make_index_sequence<kCount>());
  return 0;
}
