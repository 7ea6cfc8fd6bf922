// Reads a dump file: the record count byte near its end, then the bytes of
// the exercise records from its start, in one forward pass through a block
// buffer, as far as the count covers or, asked to read on, a little
// further. Absorbs every stream failure, so that callers see plain values
// and a few flags.
#ifndef TRELLIN_DUMP_DUMP_READER_H_
#define TRELLIN_DUMP_DUMP_READER_H_

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/result.h"

namespace trellin {

enum class DumpOpenStatus {
  kOpened,
  kNoName,
  kIsDirectory,
  kNotRegularFile,
  kCannotOpen,  // openError() says why
  kChanged,     // the two opens found two different files
};

class DumpReader {
 public:
  // Opens files through `files`, which must outlive the reader.
  explicit DumpReader(FileSystem& files = systemFileSystem());

  // Opens `fileName`, exactly as given and relative to the working
  // directory, twice for reading raw bytes: first
  // the record handle, then the count handle. Any status but kOpened leaves
  // the reader without records (a count of 0). A name with a NUL byte
  // cannot be opened: the system would cut it short and open another file.
  // Only a regular file is opened: a FIFO would hold the run until some
  // writer came, and no FIFO, socket or device has an end to count from.
  // The two handles must be one file, as the system identifies it from the
  // handles themselves: kChanged when the name came to mean another file
  // between the opens (the count would describe one dump, the records
  // another).
  DumpOpenStatus open(const std::string& fileName);

  // Why the open that failed with kCannotOpen failed.
  const FileError& openError() const { return openError_; }

  // The opened dump's permission bits, taken from its handle; nullopt when
  // not opened from a file, or where files have none (Windows).
  std::optional<FileMode> mode() const { return mode_; }

  // Tests only: called between the two opens of open().
  std::function<void()> betweenOpensForTesting;

  // Reads from the given streams instead of a file (tests, fuzzing,
  // benchmarks). Both streams must be binary and seekable for the count.
  void openStreams(std::unique_ptr<std::istream> recordStream,
                   std::unique_ptr<std::istream> countStream);

  // Call once, after opening and before the first nextByte. Returns the
  // byte 4 bytes before the end of the file (0..255), or 0 when there is no
  // such byte (not opened, shorter than 4 bytes, size unknown). Closes the
  // count handle. From then on the record handle yields at most
  // count * 666 bytes, so bytes the count does not cover are never read
  // unless readOn allows them.
  int recordCount();

  // Lets the record handle yield up to `bytes` more bytes past those it was
  // allowed so far: a deliberate reading on past the counted records, for
  // what the run only tells the person. No effect once exhausted().
  void readOn(std::int64_t bytes);

  // The most firstBytes holds.
  static constexpr std::size_t kFirstBytes = 4096;

  // The file's first bytes, at most kFirstBytes of them: as many as the
  // record handle's first read took (fewer when the bytes it was allowed
  // were fewer), or, when it has taken none yet, read now through it (the
  // reader is exhausted from then on). Call once the reader has given every
  // byte wanted of it.
  std::string_view firstBytes();

  // The dump's size in bytes as found by recordCount, or -1 when unknown.
  std::int64_t fileSize() const { return fileSize_; }

  // The next byte of the record handle (0..255). Once the file or the
  // counted bytes are used up, or a read fails, yields 0 and sets
  // exhausted(); the caller must then not use what it read.
  int nextByte() {
    if (next_ == end_ && !refill()) return 0;
    return static_cast<unsigned char>(*next_++);
  }

  bool exhausted() const { return exhausted_; }

  // Takes bytes from the reader one nextByte call per byte, yielding what
  // the reader's own nextByte would: the same bytes, and 0 with exhausted()
  // at the end. Its place in the block is its own, so that a loop over many
  // bytes can keep it in registers. While a cursor lives, take bytes only
  // through it; when it ends, the reader goes on after the last byte it took.
  class Cursor {
   public:
    explicit Cursor(DumpReader& reader) : reader_(reader), next_(reader.next_), end_(reader.end_) {}
    ~Cursor() { reader_.next_ = next_; }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    int nextByte() {
      if (next_ == end_) [[unlikely]] {
        const Block block = reader_.nextBlock(next_);
        next_ = block.next;
        end_ = block.end;
        return block.byte;
      }
      return static_cast<unsigned char>(*next_++);
    }

   private:
    DumpReader& reader_;
    const char* next_;
    const char* end_;
  };

 private:
  // The reader's nextByte for a cursor that has used up the block at
  // `next`: the byte, and the cursor's place after it.
  struct Block {
    int byte;
    const char* next;
    const char* end;
  };
  Block nextBlock(const char* next);

  bool refill();

  std::unique_ptr<std::istream> recordStream_;
  std::unique_ptr<std::istream> countStream_;
  std::unique_ptr<char[]> buffer_;  // kBlockSize bytes, allocated by the first refill
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::int64_t bytesLeft_ = 0;  // allowed bytes not yet taken into buffer_
  std::string firstBytes_;      // the first read's first kFirstBytes
  bool anyRead_ = false;        // the record handle has been read from
  std::optional<FileMode> mode_;
  std::int64_t fileSize_ = -1;
  FileSystem& files_;
  FileError openError_;
  bool exhausted_ = false;
};

}  // namespace trellin

#endif  // TRELLIN_DUMP_DUMP_READER_H_
