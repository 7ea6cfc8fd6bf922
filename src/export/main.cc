// trellin-export: writes exercise files as TCX or CSV files. See
// man/trellin-export.1 and export_run.h.
#include <iostream>

#include "base/platform.h"
#include "export/export_run.h"

#ifdef __MINGW32__
// The MinGW-w64 runtime expands wildcards in the arguments when this is set,
// since cmd.exe leaves "*.hrm" to the program.
int _dowildcard = -1;
#endif

int main(int argc, char** argv) {
  trellin::prepareStandardStreams();
  return trellin::runExport(argc, argv, TRELLIN_VERSION, std::cout, std::cerr);
}
