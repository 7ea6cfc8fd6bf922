// The few things that differ between the systems the converter runs on.
#ifndef TRELLIN_RUN_PLATFORM_H_
#define TRELLIN_RUN_PLATFORM_H_

namespace trellin {

// Puts standard output and standard error in binary mode, so that no system
// adds or drops a byte of the CR LF line ends, and makes a closed pipe or a
// file-size limit a failed write instead of a fatal signal.
void prepareStandardStreams();

}  // namespace trellin

#endif  // TRELLIN_RUN_PLATFORM_H_
