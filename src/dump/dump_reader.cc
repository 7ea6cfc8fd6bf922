#include "dump/dump_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "dump/dump_format.h"

namespace trellin {

namespace {

// Large enough that a full dump of 255 records takes three reads.
constexpr std::size_t kBlockSize = 64 * 1024;

std::unique_ptr<std::istream> openRaw(const std::string& fileName) {
  auto file = std::make_unique<std::ifstream>();
  // Unbuffered: DumpReader buffers itself, so each block is one read call.
  file->rdbuf()->pubsetbuf(nullptr, 0);
  file->open(fileName, std::ios::in | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

}  // namespace

DumpReader::DumpReader() = default;

DumpOpenStatus DumpReader::open(const std::string& fileName) {
  if (fileName.empty()) return DumpOpenStatus::kNoName;
  if (fileName.find('\0') != std::string::npos) return DumpOpenStatus::kCannotOpen;
  // A directory opens on some systems and then fails on every read.
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(fileName, ignored);
  if (std::filesystem::is_directory(status)) return DumpOpenStatus::kIsDirectory;
  // Checked before opening: opening a FIFO waits for a writer.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return DumpOpenStatus::kNotRegularFile;
  }
  auto records = openRaw(fileName);
  auto count = openRaw(fileName);
  if (!records || !count) return DumpOpenStatus::kCannotOpen;
  openStreams(std::move(records), std::move(count));
  return DumpOpenStatus::kOpened;
}

void DumpReader::openStreams(std::unique_ptr<std::istream> recordStream,
                             std::unique_ptr<std::istream> countStream) {
  recordStream_ = std::move(recordStream);
  countStream_ = std::move(countStream);
}

int DumpReader::recordCount() {
  int count = 0;
  if (countStream_) {
    countStream_->seekg(0, std::ios::end);
    const std::streamoff size = countStream_->tellg();
    if (size >= 0) fileSize_ = size;
    if (size >= kCountOffsetFromEnd) {
      countStream_->seekg(-kCountOffsetFromEnd, std::ios::end);
      const int byte = countStream_->get();
      if (byte != std::char_traits<char>::eof()) count = byte;
    }
    countStream_.reset();
  }
  bytesLeft_ = recordStream_ ? std::int64_t{count} * kRecordSize : 0;
  return count;
}

// Handed over by value, so that the cursor's own place never has to be
// in memory for this call to see it.
DumpReader::Block DumpReader::nextBlock(const char* next) {
  next_ = next;
  const int byte = nextByte();
  return {byte, next_, end_};
}

bool DumpReader::refill() {
  if (exhausted_ || bytesLeft_ == 0 || !recordStream_) {
    exhausted_ = true;
    return false;
  }
  // Left uninitialised: every byte handed out is first read into it.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  const auto wanted = static_cast<std::streamsize>(
      std::min<std::int64_t>(bytesLeft_, static_cast<std::int64_t>(kBlockSize)));
  recordStream_->read(buffer_.get(), wanted);
  const std::streamsize got = recordStream_->gcount();
  if (got <= 0) {
    exhausted_ = true;
    return false;
  }
  bytesLeft_ -= got;
  next_ = buffer_.get();
  end_ = next_ + got;
  return true;
}

}  // namespace trellin
