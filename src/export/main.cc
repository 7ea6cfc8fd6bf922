// trellin-export: writes exercise files in the formats of kExportFormats
// (export_options.h). See man/trellin-export.1 and export_run.h.
#include <iostream>
#include <string>
#include <vector>

#include "base/platform.h"
#include "export/export_run.h"

namespace {

int exportFiles(std::vector<std::string> arguments) {
  trellin::prepareStandardStreams();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return trellin::runExport(static_cast<int>(arguments.size()), argv.data(), TRELLIN_VERSION,
                            std::cout, std::cerr);
}

}  // namespace

#ifdef _WIN32
#ifdef __MINGW32__
// The MinGW-w64 runtime expands wildcards in the arguments when this is set,
// since cmd.exe leaves "*.hrm" to the program; it does so for the wide
// arguments too.
int _dowildcard = -1;
#endif

// The wide entry point (-municode): the arguments as Windows holds them, in
// UTF-16, since the ANSI code page cannot spell most names.
int wmain(int argc, wchar_t** argv) { return exportFiles(trellin::argumentsFromWide(argc, argv)); }
#else
int main(int argc, char** argv) { return exportFiles(std::vector<std::string>(argv, argv + argc)); }
#endif
