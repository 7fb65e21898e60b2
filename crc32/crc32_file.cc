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
// Threads pay in wall time on large files only, and each one adds some
// process time (bench/crc32: four threads keep it within a fifth of one
// thread's and read 1 GB in a third of the time; eight add more time than
// they save).
constexpr uint64_t kThreadedMinimum = uint64_t(64) << 20;
constexpr unsigned kMaxThreads = 4;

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

void ReadChunk(File* file, size_t read_size, Chunk* c) {
  try {
    PageBuffer buf(read_size);
    while (c->read < c->length) {
      size_t want = size_t(std::min<uint64_t>(read_size, c->length - c->read));
      size_t got = file->ReadAt(c->offset + c->read, buf.data(), want);
      c->crc = Crc32(c->crc, buf.data(), got);
      c->read += got;
      if (got < want) break;
    }
  } catch (...) {
    c->error = std::current_exception();
  }
}

// Sequential reading from `offset` to the end of the file.
uint32_t ReadRest(File& file, uint64_t offset, size_t read_size, uint32_t crc) {
  PageBuffer buf(read_size);
  for (;;) {
    size_t got = file.ReadAt(offset, buf.data(), read_size);
    crc = Crc32(crc, buf.data(), got);
    offset += got;
    if (got < read_size) return crc;
  }
}

}  // namespace

uint32_t Crc32Combine(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
  return MultModP(X2nModP(length_b, 3), crc_a) ^ crc_b;
}

uint32_t Crc32OfFile(File& file, const CrcReadOptions& options) {
  const size_t read_size = std::max<size_t>(options.read_size, 4096);
  const uint64_t start = file.Tell();
  const uint64_t size = file.Size();  // 0 for pipes and devices
  const uint64_t length = size > start ? size - start : 0;
  unsigned threads = options.threads;
  if (threads == 0) {
    threads = std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
    if (length < kThreadedMinimum) threads = 1;
  }
  if (threads <= 1 || length < threads) {
    // Pipes and devices have no size: read them in order.
    uint32_t crc = 0;
    PageBuffer buf(read_size);
    for (;;) {
      size_t got = file.Read(buf.data(), read_size);
      crc = Crc32(crc, buf.data(), got);
      if (got < read_size) return crc;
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
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(ReadChunk, &file, read_size, &chunks[i]);
    ReadChunk(&file, read_size, &chunks[0]);
    for (std::thread& t : pool) t.join();
  }
  uint32_t crc = 0;
  for (const Chunk& c : chunks) {
    if (c.error) std::rethrow_exception(c.error);
    crc = Crc32Combine(crc, c.crc, c.read);
    if (c.read < c.length) return crc;  // the file was cut while being read
  }
  // Whatever was appended meanwhile is read too, as a plain reader would.
  return ReadRest(file, start + length, read_size, crc);
}

int RunTwcrc32(const std::vector<std::string>& args) {
  return RunProgramFrame([&]() -> ProgramEnd {
    ShowBanner("");
    Out().WriteLn();
    if (args.size() != 1) {
      Out().WriteLn("Syntax: TWCRC32 FileName");
    } else if (!args[0].empty()) {
      // Only an ordinary file: a FIFO would block and a device never end.
      int error = 0;
      if (std::optional<File> f = File::TryOpen(args[0], OpenMode::kReadInput, &error)) {
        uint32_t crc = Crc32OfFile(*f);
        Out().WriteLn("The 32 bit CRC for \"" + UpperText(args[0]) + "\" is: " + CrcText(crc));
      } else if (error == kNotRegularFile) {
        Out().WriteLn(args[0] + ": " + FileErrorText(error));
      }
    }
    Out().WriteLn(kClosingLine);
    return {0, false};
  });
}

}  // namespace tw::crc32
