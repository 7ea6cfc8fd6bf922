// trellin-convert: converts the dump named in ./config.ini into exercise
// files in the working directory. Takes no arguments; always exits with 0.
#include <iostream>
#include <memory>

#include "base/platform.h"
#include "output/hrm_writer.h"
#include "run/conversion_run.h"

namespace {

int convert() {
  trellin::prepareStandardStreams();
  return trellin::runConversion(
      [](const trellin::ConverterConfig& config, trellin::ProblemReporter& problems) {
        return std::make_unique<trellin::HrmWriter>(config, problems);
      },
      std::cout, std::cerr);
}

}  // namespace

#ifdef _WIN32
// The wide entry point (-municode), like trellin-export's, so that the
// program starts alike whatever code page the system has.
int wmain(int, wchar_t**) { return convert(); }
#else
int main() { return convert(); }
#endif
