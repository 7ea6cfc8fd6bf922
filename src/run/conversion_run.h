// One conversion run from start to end: configuration, banner, record count,
// one exercise record after the other, progress marks.
#ifndef TRELLIN_RUN_CONVERSION_RUN_H_
#define TRELLIN_RUN_CONVERSION_RUN_H_

#include <ostream>

#include "base/file_system.h"
#include "run/record_sink.h"

namespace trellin {

// Reads config.ini from the working directory, makes the sink with
// `sinkCreator`, opens the configured dump and hands each of its counted
// records to the sink. Writes the console text to `console` (one write and
// one flush per line or mark, CR LF line ends) and one line per problem to
// `errors`. Problems never change the console text: a dump that cannot be
// read shows a count of 0, and a dump that ends early shows its stored count
// but converts only its whole records. Always returns 0.
int runConversion(const SinkCreator& sinkCreator, std::ostream& console, std::ostream& errors);
// The same with config.ini and the dump read through `files` (tests); the
// sink writes wherever its creator points it.
int runConversion(const SinkCreator& sinkCreator, std::ostream& console, std::ostream& errors,
                  FileSystem& files);

}  // namespace trellin

#endif  // TRELLIN_RUN_CONVERSION_RUN_H_
