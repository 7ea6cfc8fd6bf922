// The I/O floor of a conversion: the system calls the converter cannot do
// without, with the bytes it must write, and no other work. The converter's
// time is measured against this program's.
//
//   io_floor pack REFERENCE_DIR CONSOLE_TEXT PACK [--read NAME]... [--errors TEXT]
//     Packs what the converter wrote in REFERENCE_DIR (its exercise files, in
//     name order), on standard output (CONSOLE_TEXT) and on standard error
//     (TEXT, if given) into PACK, with the files it reads (config.ini, the
//     dump), in the order given.
//   io_floor run PACK [--fsync]
//     In the working directory: reads each named file once, whole, and
//     writes the problem lines, the console text and every exercise file as
//     the converter does: one write per problem line, console line or mark;
//     per file a temporary file of its own created
//     exclusively beside the name (NAME.trellin-<16 hex digits>-<counter>.tmp,
//     the digits drawn once per run), one write per line, closed and renamed
//     onto the name. Nothing is looked at or removed first. --fsync forces
//     each file to disk before it is closed, to show what that would cost.
//
// POSIX only: it calls the system directly so that nothing stands between
// the bytes and the calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The pack: a header line, then entries, each a tag and a line:
//   "R" name "\n"                  a file read once, whole
//   "E" length "\n" bytes          one write to standard error
//   "C" length "\n" bytes          one console write
//   "F" name "\n" length "\n" bytes one exercise file
constexpr std::string_view kHeader = "trellin-io-floor 2\n";

int fail(const char* what, const char* name) {
  std::fprintf(stderr, "io_floor: %s %s: %s\n", what, name, std::strerror(errno));
  return 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: io_floor pack REFERENCE_DIR CONSOLE_TEXT PACK [--read NAME]... "
               "[--errors TEXT]\n"
               "       io_floor run PACK [--fsync]\n");
  return 2;
}

// ---- pack (not timed) ----

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int pack(const char* referenceDir, const char* consoleText, const char* packName,
         const std::vector<std::string>& reads, const char* errorText) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(referenceDir)) {
    if (entry.path().extension() == ".hrm") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  // The console text is lines, one write each, then one mark per file.
  const std::string console = readWhole(consoleText);
  const std::size_t marksAt = console.rfind('\n') + 1;  // 0 when there is no line
  const std::string_view marks = std::string_view(console).substr(marksAt);
  if (marks.size() != files.size() || marks.find_first_not_of('-') != std::string_view::npos) {
    std::fprintf(stderr, "io_floor: %zu exercise files but console text ends in \"%.*s\"\n",
                 files.size(), static_cast<int>(marks.size()), marks.data());
    return 1;
  }

  std::string out(kHeader);
  const auto entry = [&out](char tag, std::string_view line) {
    out.push_back(tag);
    out.append(line).push_back('\n');
  };
  // Text of whole lines, one write each.
  const auto lines = [&entry, &out](char tag, const std::string& text, std::size_t size) {
    for (std::size_t at = 0; at < size;) {
      const std::size_t end = std::min(text.find('\n', at), size - 1) + 1;
      entry(tag, std::to_string(end - at));
      out.append(text, at, end - at);
      at = end;
    }
  };
  for (const std::string& name : reads) entry('R', name);
  if (errorText != nullptr) {
    const std::string errors = readWhole(errorText);
    lines('E', errors, errors.size());
  }
  lines('C', console, marksAt);
  for (const fs::path& file : files) {
    const std::string content = readWhole(file);
    entry('F', file.filename().string());
    out.append(std::to_string(content.size())).push_back('\n');
    out.append(content);
    entry('C', "1");
    out.push_back('-');
  }
  std::ofstream(packName, std::ios::binary)
      .write(out.data(), static_cast<std::streamsize>(out.size()));
  return 0;
}

// ---- run (timed) ----

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The whole file in one buffer, read with as few calls as the system allows.
std::unique_ptr<char[]> slurp(const char* name, std::size_t& size) {
  const int fd = ::open(name, O_RDONLY);
  if (fd < 0) return nullptr;
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return nullptr;
  }
  size = static_cast<std::size_t>(status.st_size);
  std::unique_ptr<char[]> bytes(new char[size]);
  for (std::size_t got = 0; got < size;) {
    const ssize_t n = ::read(fd, bytes.get() + got, size - got);
    if (n <= 0) {
      ::close(fd);
      return nullptr;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return bytes;
}

// Reads the text up to the next line feed and steps past it.
std::string_view takeLine(const char*& at, const char* end) {
  const char* lineEnd =
      static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
  if (lineEnd == nullptr) lineEnd = end;
  const std::string_view line(at, static_cast<std::size_t>(lineEnd - at));
  at = lineEnd == end ? end : lineEnd + 1;
  return line;
}

// A length line, and the check that that many bytes follow it.
bool takeLength(const char*& at, const char* end, std::size_t& length) {
  length = std::strtoul(std::string(takeLine(at, end)).c_str(), nullptr, 10);
  return length <= static_cast<std::size_t>(end - at);
}

// The random part of the run's temporary names, drawn as the converter
// draws it: once when the run starts, and again only when a name is taken.
std::uint64_t drawRandom() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

struct TemporaryNames {
  std::uint64_t random = drawRandom();
  unsigned long counter = 0;
};

int writeExerciseFile(const char* name, const char* content, std::size_t size,
                      TemporaryNames& names, bool sync) {
  char temporary[320];
  int fd = -1;
  while (fd < 0) {
    std::snprintf(temporary, sizeof temporary, "%s.trellin-%016llx-%lu.tmp", name,
                  static_cast<unsigned long long>(names.random), names.counter++);
    fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fail("cannot create", temporary);
    if (fd < 0) names.random = drawRandom();
  }
  for (const char* end = content + size; content < end;) {
    const char* lineEnd = static_cast<const char*>(
        std::memchr(content, '\n', static_cast<std::size_t>(end - content)));
    const char* next = lineEnd == nullptr ? end : lineEnd + 1;
    if (!writeAll(fd, content, static_cast<std::size_t>(next - content))) {
      return fail("cannot write", temporary);
    }
    content = next;
  }
  if (sync && ::fsync(fd) != 0) return fail("cannot force to disk", temporary);
  if (::close(fd) != 0) return fail("cannot close", temporary);
  if (::rename(temporary, name) != 0) return fail("cannot rename", temporary);
  return 0;
}

int run(const char* packName, bool sync) {
  std::size_t packSize = 0;
  const std::unique_ptr<char[]> packed = slurp(packName, packSize);
  if (!packed) return fail("cannot read", packName);
  const char* at = packed.get();
  const char* const end = at + packSize;
  if (std::string_view(at, packSize).substr(0, kHeader.size()) != kHeader) {
    std::fprintf(stderr, "io_floor: %s is not a pack\n", packName);
    return 1;
  }
  at += kHeader.size();

  TemporaryNames names;
  while (at < end) {
    const char tag = *at++;
    if (tag == 'R') {
      const std::string name(takeLine(at, end));
      std::size_t readSize = 0;
      if (!slurp(name.c_str(), readSize)) return fail("cannot read", name.c_str());
      continue;
    }
    const std::string name(tag == 'F' ? takeLine(at, end) : std::string_view());
    std::size_t size = 0;
    if ((tag != 'C' && tag != 'E' && tag != 'F') || !takeLength(at, end, size)) {
      std::fprintf(stderr, "io_floor: %s is damaged\n", packName);
      return 1;
    }
    if (tag == 'C') {
      if (!writeAll(STDOUT_FILENO, at, size)) return fail("cannot write", "standard output");
    } else if (tag == 'E') {
      if (!writeAll(STDERR_FILENO, at, size)) return fail("cannot write", "standard error");
    } else if (writeExerciseFile(name.c_str(), at, size, names, sync) != 0) {
      return 1;
    }
    at += size;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "pack" && argc >= 5) {
    std::vector<std::string> reads;
    const char* errorText = nullptr;
    for (int i = 5; i + 1 < argc; i += 2) {
      const std::string_view option = argv[i];
      if (option == "--read") {
        reads.emplace_back(argv[i + 1]);
      } else if (option == "--errors") {
        errorText = argv[i + 1];
      } else {
        return usage();
      }
    }
    if ((argc - 5) % 2 != 0) return usage();
    return pack(argv[2], argv[3], argv[4], reads, errorText);
  }
  if (mode == "run" && argc == 3) return run(argv[2], false);
  if (mode == "run" && argc == 4 && std::string_view(argv[3]) == "--fsync") {
    return run(argv[2], true);
  }
  return usage();
}
