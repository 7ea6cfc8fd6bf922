// The converter's in-memory work, without any file: decoding one record,
// rendering one exercise file, and reading a whole dump through DumpReader.
// Reports records per second and bytes per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "dump/dump_reader.h"
#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "output/hrm_render.h"

namespace trellin {
namespace {

constexpr int kLaps = 44;
constexpr int kSamples = 60;
constexpr int kDumpRecords = 255;

// A read-only, seekable stream over bytes owned elsewhere, so that each pass
// over the dump starts without copying it.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(const std::string& bytes) {
    char* begin = const_cast<char*>(bytes.data());  // never written through
    setg(begin, begin, begin + bytes.size());
  }

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const off_type base = dir == std::ios_base::beg   ? 0
                          : dir == std::ios_base::cur ? gptr() - eback()
                                                      : egptr() - eback();
    return seekpos(pos_type(base + off), std::ios_base::in);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
    const off_type at = pos;
    if (at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + at, egptr());
    return pos;
  }
};

class ViewStream : public std::istream {
 public:
  explicit ViewStream(const std::string& bytes) : std::istream(nullptr), buffer_(bytes) {
    rdbuf(&buffer_);
  }

 private:
  ViewBuffer buffer_;
};

void BM_DecodeRecord(benchmark::State& state) {
  const auto bytes = sampleRecord(7, kLaps, kSamples).bytes();
  ExerciseRecord record;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decodeRecordBytes(bytes, record));
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * kRecordSize);
}
BENCHMARK(BM_DecodeRecord);

// Bytes are those of the rendered file.
void BM_RenderExerciseFile(benchmark::State& state) {
  ExerciseRecord record;
  decodeRecordBytes(sampleRecord(7, kLaps, kSamples).bytes(), record);
  prepareForWriting(record);
  std::string out;
  for (auto _ : state) {
    out.clear();
    renderExerciseFile(record, "20050317", 52, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_RenderExerciseFile);

// A full dump read record by record, as the run reads it, from memory.
void BM_DecodeDump(benchmark::State& state) {
  std::vector<RecordBuilder> records;
  for (int i = 0; i < kDumpRecords; ++i) records.push_back(sampleRecord(i, kLaps, kSamples));
  const std::string dump = makeDump(records);
  ExerciseRecord record;
  for (auto _ : state) {
    DumpReader reader;
    reader.openStreams(std::make_unique<ViewStream>(dump), std::make_unique<ViewStream>(dump));
    const int count = reader.recordCount();
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(decodeRecord(reader, record));
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations() * kDumpRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(dump.size()));
}
BENCHMARK(BM_DecodeDump);

}  // namespace
}  // namespace trellin

BENCHMARK_MAIN();
