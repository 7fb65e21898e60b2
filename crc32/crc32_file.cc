#include "crc32/crc32_file.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "core/runtime.h"
#include "core/text.h"

namespace tw::crc32 {
namespace {

constexpr uint32_t kPoly = 0xEDB88320u;
constexpr size_t kReadSize = size_t(1) << 20;
// Below this size one thread reads faster than several start.
constexpr uint64_t kThreadedMinimum = uint64_t(64) << 20;
constexpr unsigned kMaxThreads = 8;

// a * b modulo the CRC polynomial, both in reflected form.
uint32_t MultModP(uint32_t a, uint32_t b) {
  uint32_t m = 1u << 31, p = 0;
  for (;;) {
    if (a & m) {
      p ^= b;
      if ((a & (m - 1)) == 0) break;
    }
    m >>= 1;
    b = (b & 1) ? (b >> 1) ^ kPoly : b >> 1;
  }
  return p;
}

// x^(2^k) modulo the polynomial, k = 0..31.
struct PowerTable {
  uint32_t x2n[32];
  PowerTable() {
    uint32_t p = 1u << 30;  // x^1
    x2n[0] = p;
    for (int n = 1; n < 32; ++n) x2n[n] = p = MultModP(p, p);
  }
};
const PowerTable kPowers;

// x^(n * 2^k) modulo the polynomial.
uint32_t X2nModP(uint64_t n, unsigned k) {
  uint32_t p = 1u << 31;  // x^0
  while (n) {
    if (n & 1) p = MultModP(kPowers.x2n[k & 31], p);
    n >>= 1;
    ++k;
  }
  return p;
}

struct Chunk {
  uint64_t offset = 0;
  uint64_t length = 0;
  uint64_t read = 0;  // bytes actually read (less when the file shrank)
  uint32_t crc = 0;
  std::exception_ptr error;
};

void ReadChunk(File* file, Chunk* c) {
  try {
    std::unique_ptr<char[]> buf(new char[kReadSize]);
    while (c->read < c->length) {
      size_t want = size_t(std::min<uint64_t>(kReadSize, c->length - c->read));
      size_t got = file->ReadAt(c->offset + c->read, buf.get(), want);
      c->crc = Crc32(c->crc, buf.get(), got);
      c->read += got;
      if (got < want) break;
    }
  } catch (...) {
    c->error = std::current_exception();
  }
}

// Sequential reading from `offset` to the end of the file.
uint32_t ReadRest(File& file, uint64_t offset, uint32_t crc) {
  std::unique_ptr<char[]> buf(new char[kReadSize]);
  for (;;) {
    size_t got = file.ReadAt(offset, buf.get(), kReadSize);
    crc = Crc32(crc, buf.get(), got);
    offset += got;
    if (got < kReadSize) return crc;
  }
}

}  // namespace

uint32_t Crc32Combine(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
  return MultModP(X2nModP(length_b, 3), crc_a) ^ crc_b;
}

uint32_t Crc32OfFile(File& file, unsigned threads) {
  const uint64_t start = file.Tell();
  const uint64_t size = file.Size();  // 0 for pipes and devices
  const uint64_t length = size > start ? size - start : 0;
  if (threads == 0) {
    threads = std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
    if (length < kThreadedMinimum) threads = 1;
  }
  if (threads <= 1 || length < threads) {
    // Pipes and devices have no size: read them in order.
    uint32_t crc = 0;
    std::unique_ptr<char[]> buf(new char[kReadSize]);
    for (;;) {
      size_t got = file.Read(buf.get(), kReadSize);
      crc = Crc32(crc, buf.get(), got);
      if (got < kReadSize) return crc;
    }
  }

  std::vector<Chunk> chunks(threads);
  const uint64_t per = length / threads;
  for (unsigned i = 0; i < threads; ++i) {
    chunks[i].offset = start + per * i;
    chunks[i].length = i + 1 == threads ? length - per * i : per;
  }
  {
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(ReadChunk, &file, &chunks[i]);
    ReadChunk(&file, &chunks[0]);
    for (std::thread& t : pool) t.join();
  }
  uint32_t crc = 0;
  for (const Chunk& c : chunks) {
    if (c.error) std::rethrow_exception(c.error);
    crc = Crc32Combine(crc, c.crc, c.read);
    if (c.read < c.length) return crc;  // the file was cut while being read
  }
  // Whatever was appended meanwhile is read too, as a plain reader would.
  return ReadRest(file, start + length, crc);
}

int RunTwcrc32(const std::vector<std::string>& args) {
  return RunProgramFrame([&]() -> ProgramEnd {
    ShowBanner("");
    Out().WriteLn();
    if (args.size() != 1) {
      Out().WriteLn("Syntax: TWCRC32 FileName");
    } else if (!args[0].empty()) {
      if (std::optional<File> f = File::TryOpen(args[0], OpenMode::kRead)) {
        uint32_t crc = Crc32OfFile(*f);
        Out().WriteLn("The 32 bit CRC for \"" + UpperText(args[0]) + "\" is: " + CrcText(crc));
      }
    }
    Out().WriteLn(kClosingLine);
    return {0, false};
  });
}

}  // namespace tw::crc32
