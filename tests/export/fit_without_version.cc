// Sets the program's version in a FIT file that trellin-export wrote
// (file_creator's software_version) to 0 and puts the file's CRC right
// again, so that the expected FIT files hold no version and a release
// changes none of them:
//   fit_without_version IN OUT [VERSION]
// With VERSION (a number), the file must have named it. Exit status 1, with
// one line on standard error, when IN is no such file.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "formats/fit_file.h"
#include "formats/fit_format.h"
#include "checks/fit_walk.h"

namespace {

using namespace trellin;

// The file with the version's bytes set to 0 and its CRC written anew;
// empty, with `why` set, when it has no one version to set.
std::string withoutVersion(std::string file, const char* expected, std::string& why) {
  const FitWalk walk = walkFit(file);
  if (!walk.fault.empty()) {
    why = walk.fault;
    return {};
  }
  const FitField* version = nullptr;
  for (const FitMessage& message : walk.messages) {
    if (message.global != fit::mesg::kFileCreator) continue;
    if (version != nullptr) {
      why = "more than one file_creator";
      return {};
    }
    version = message.field(fit::field::file_creator::kSoftwareVersion);
    if (version == nullptr) {
      why = "a file_creator without software_version";
      return {};
    }
  }
  if (version == nullptr) {
    why = "no file_creator";
    return {};
  }
  if (expected != nullptr && std::to_string(version->value) != expected) {
    why = "software_version " + std::to_string(version->value) + ", expected " + expected;
    return {};
  }
  file.replace(version->offset, version->size, version->size, '\0');
  const std::size_t crcAt = file.size() - fit::kCrcSize;
  const std::uint16_t crc = fitCrc(std::string_view(file).substr(0, crcAt));
  file[crcAt] = static_cast<char>(crc & 0xFF);
  file[crcAt + 1] = static_cast<char>(crc >> 8);
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: fit_without_version IN OUT [VERSION]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string why;
  const std::string out =
      in ? withoutVersion(file, argc == 4 ? argv[3] : nullptr, why) : std::string();
  if (out.empty()) {
    std::cerr << "fit_without_version: " << argv[1] << ": "
              << (why.empty() ? "cannot be read" : why) << "\n";
    return 1;
  }
  std::ofstream written(argv[2], std::ios::binary);
  written.write(out.data(), static_cast<std::streamsize>(out.size()));
  written.close();
  if (!written) {
    std::cerr << "fit_without_version: " << argv[2] << " cannot be written\n";
    return 1;
  }
  return 0;
}
