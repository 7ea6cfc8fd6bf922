// What the programs' entry points and console need from the system beyond
// the file system (file_system.h). Implemented, with the file system, in
// platform_posix.cc or platform_win32.cc, whichever the build chose.
#ifndef TRELLIN_BASE_PLATFORM_H_
#define TRELLIN_BASE_PLATFORM_H_

#include <string>

namespace trellin {

// Puts standard output and standard error in binary mode, so that no system
// adds or drops a byte of the CR LF line ends, and makes a closed pipe or a
// file-size limit a failed write instead of a fatal signal.
void prepareStandardStreams();

// Whether standard output and standard error are one terminal (the same
// terminal device on POSIX; both console handles on Windows), so that what
// one leaves unended, the other continues on the same line.
bool standardOutputAndErrorShareTerminal();

// The system's words for why the C library's last call failed, such as a
// write of a standard stream ("No space left on device"); "Input/output
// error" when it did not say.
std::string lastSystemErrorText();

// Forgets the C library's last failure, so that a call that fails without
// saying why is not blamed on an older one; recordedSystemErrorText() then
// gives "" until a call fails with a reason.
void forgetSystemError();
std::string recordedSystemErrorText();

}  // namespace trellin

#endif  // TRELLIN_BASE_PLATFORM_H_
