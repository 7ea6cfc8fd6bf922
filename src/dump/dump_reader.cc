#include "dump/dump_reader.h"

#include <algorithm>
#include <cstdio>
#include <streambuf>

#include "dump/dump_format.h"

namespace trellin {

namespace {

// Large enough that a full dump of 255 records takes three reads.
constexpr std::size_t kBlockSize = 64 * 1024;

// A stream over a readable file, with no buffer of its own: DumpReader
// buffers itself, so each block is one read call. A failed read or seek is
// the end, as the stream's users expect.
class InputFileBuffer : public std::streambuf {
 public:
  explicit InputFileBuffer(std::unique_ptr<ReadableFile> file) : file_(std::move(file)) {}

 protected:
  std::streamsize xsgetn(char* to, std::streamsize count) override {
    std::streamsize got = 0;
    while (got < count) {
      const Result<std::size_t> n =
          file_->readSome(to + got, static_cast<std::size_t>(count - got));
      if (!n || *n == 0) break;
      got += static_cast<std::streamsize>(*n);
    }
    return got;
  }
  int_type underflow() override {
    const Result<std::size_t> n = file_->readSome(&byte_, 1);
    if (!n || *n != 1) return traits_type::eof();
    setg(&byte_, &byte_, &byte_ + 1);
    return traits_type::to_int_type(byte_);
  }
  pos_type seekoff(off_type offset, std::ios::seekdir direction, std::ios::openmode) override {
    setg(nullptr, nullptr, nullptr);  // a byte peeked by underflow is given up
    const ReadableFile::SeekFrom from = direction == std::ios::beg ? ReadableFile::SeekFrom::kStart
                                        : direction == std::ios::end
                                            ? ReadableFile::SeekFrom::kEnd
                                            : ReadableFile::SeekFrom::kCurrent;
    const Result<std::int64_t> at = file_->seek(offset, from);
    return pos_type(off_type(at ? *at : -1));
  }
  pos_type seekpos(pos_type position, std::ios::openmode mode) override {
    return seekoff(off_type(position), std::ios::beg, mode);
  }

 private:
  std::unique_ptr<ReadableFile> file_;
  char byte_ = 0;
};

class InputFileStream : public std::istream {
 public:
  explicit InputFileStream(std::unique_ptr<ReadableFile> file)
      : std::istream(nullptr), buffer_(std::move(file)) {
    rdbuf(&buffer_);
  }

 private:
  InputFileBuffer buffer_;
};

DumpOpenStatus statusOf(const FileError& error) {
  switch (error.kind) {
    case FileErrorKind::kIsDirectory:
      return DumpOpenStatus::kIsDirectory;
    case FileErrorKind::kNotRegularFile:
      return DumpOpenStatus::kNotRegularFile;
    default:
      return DumpOpenStatus::kCannotOpen;
  }
}

}  // namespace

DumpReader::DumpReader(FileSystem& files) : files_(files) {}

DumpOpenStatus DumpReader::open(const std::string& fileName) {
  if (fileName.empty()) return DumpOpenStatus::kNoName;
  Directory& here = files_.workingDirectory();
  Result<std::unique_ptr<ReadableFile>> records = files_.openForReading(here, fileName);
  if (!records) {
    openError_ = records.error();
    return statusOf(openError_);
  }
  if (betweenOpensForTesting) betweenOpensForTesting();
  Result<std::unique_ptr<ReadableFile>> count = files_.openForReading(here, fileName);
  if (!count) {
    // Opened once as a regular file, so whatever stands there now is new.
    openError_ = count.error();
    const DumpOpenStatus status = statusOf(openError_);
    return status == DumpOpenStatus::kCannotOpen ? status : DumpOpenStatus::kChanged;
  }
  const Result<FileIdentity> first = (*records)->identity();
  const Result<FileIdentity> second = (*count)->identity();
  if (!first || !second || *first != *second) return DumpOpenStatus::kChanged;
  if (const Result<FileMode> mode = (*records)->mode()) mode_ = *mode;
  openStreams(std::make_unique<InputFileStream>(std::move(*records)),
              std::make_unique<InputFileStream>(std::move(*count)));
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

void DumpReader::readOn(std::int64_t bytes) {
  if (!exhausted_ && recordStream_ && bytes > 0) bytesLeft_ += bytes;
}

std::string_view DumpReader::firstBytes() {
  if (!anyRead_ && recordStream_) {
    anyRead_ = true;
    exhausted_ = true;
    firstBytes_.resize(kFirstBytes);
    recordStream_->read(firstBytes_.data(), static_cast<std::streamsize>(kFirstBytes));
    firstBytes_.resize(
        static_cast<std::size_t>(std::max<std::streamsize>(0, recordStream_->gcount())));
  }
  return firstBytes_;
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
  // Left uninitialised: every byte handed out is first read into it. Plain
  // new[] (default-initialised, so not zeroed), since the WebAssembly build's
  // libc++ has no make_unique_for_overwrite.
  if (!buffer_) buffer_ = std::unique_ptr<char[]>(new char[kBlockSize]);
  const auto wanted = static_cast<std::streamsize>(
      std::min<std::int64_t>(bytesLeft_, static_cast<std::int64_t>(kBlockSize)));
  recordStream_->read(buffer_.get(), wanted);
  const std::streamsize got = recordStream_->gcount();
  if (!anyRead_) {
    anyRead_ = true;
    firstBytes_.assign(buffer_.get(), static_cast<std::size_t>(std::clamp<std::streamsize>(
                                          got, 0, static_cast<std::streamsize>(kFirstBytes))));
  }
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
