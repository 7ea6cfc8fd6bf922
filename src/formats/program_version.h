// The parts of the program's version that the exports write into their
// files. Pure.
#ifndef TRELLIN_FORMATS_PROGRAM_VERSION_H_
#define TRELLIN_FORMATS_PROGRAM_VERSION_H_

#include <string_view>

namespace trellin {

struct VersionParts {
  int major = 0;
  int minor = 0;
};

// The major and minor number of "MAJOR.MINOR.PATCH"; a part that is not a
// number up to 65535 (the largest that the TCX schema's unsignedShort
// holds) is 0.
VersionParts versionParts(std::string_view programVersion);

}  // namespace trellin

#endif  // TRELLIN_FORMATS_PROGRAM_VERSION_H_
