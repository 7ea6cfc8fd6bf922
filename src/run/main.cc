// trellin-convert: converts the dump named in ./config.ini into exercise
// files in the working directory. Takes no arguments: any it is given only
// get a note on standard error. Always exits with 0.
#include <iostream>
#include <memory>

#include "base/platform.h"
#include "output/hrm_writer.h"
#include "run/conversion_run.h"

namespace {

int convert(int argc) {
  trellin::prepareStandardStreams();
  const trellin::RunSettings settings{
      .argumentsGiven = argc > 1,
      .consoleSharesTerminalWithErrors = trellin::standardOutputAndErrorShareTerminal()};
  return trellin::runConversion(
      [](const trellin::ConverterConfig& config, trellin::ProblemReporter& problems) {
        return std::make_unique<trellin::HrmWriter>(config, problems);
      },
      std::cout, std::cerr, settings);
}

}  // namespace

#ifdef _WIN32
// The wide entry point (-municode), like trellin-export's, so that the
// program starts alike whatever code page the system has.
int wmain(int argc, wchar_t**) { return convert(argc); }
#else
int main(int argc, char**) { return convert(argc); }
#endif
