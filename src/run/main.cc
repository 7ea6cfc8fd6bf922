// trellin-convert: converts the dump named in ./config.ini into exercise
// files in the working directory. Takes no arguments: any it is given only
// get a note on standard error. Always exits with 0.
#include <iostream>
#include <memory>

#include "base/platform.h"
#include "output/hrm_writer.h"
#include "run/conversion_run.h"

int main(int argc, char** /*argv*/) {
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
