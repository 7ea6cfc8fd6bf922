// trellin-convert: converts the dump named in ./config.ini into exercise
// files in the working directory. Takes no arguments; always exits with 0.
#include <iostream>
#include <memory>

#include "base/platform.h"
#include "output/hrm_writer.h"
#include "run/conversion_run.h"

int main() {
  trellin::prepareStandardStreams();
  return trellin::runConversion(
      [](const trellin::ConverterConfig& config, trellin::ProblemReporter& problems) {
        // The one place that fills the writer's settings: the working
        // directory, and new files asking for 0666 (less the umask).
        const trellin::WriterSettings settings;
        return std::make_unique<trellin::HrmWriter>(config, problems, settings);
      },
      std::cout, std::cerr);
}
