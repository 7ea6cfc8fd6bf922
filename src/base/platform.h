// What the programs' entry points and console need from the system beyond
// the file system (file_system.h). Implemented, with the file system, in
// platform_posix.cc or platform_win32.cc, whichever the build chose.
#ifndef TRELLIN_BASE_PLATFORM_H_
#define TRELLIN_BASE_PLATFORM_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trellin {

// Puts standard output and standard error in binary mode, so that no system
// adds or drops a byte of the CR LF line ends, and makes a closed pipe or a
// file-size limit a failed write instead of a fatal signal. On a Windows
// console, std::cout and std::cerr then show their UTF-8 as Unicode
// characters; redirected, they still write the UTF-8 bytes unchanged.
void prepareStandardStreams();

// Names are UTF-8 everywhere inside the programs. On Windows the file
// system (file_system.h) takes them to the system's wide (UTF-16) calls,
// with the "\\?\" form for a path longer than the system's classic limit;
// a name that is not valid UTF-8 cannot exist there and is not found. On
// POSIX names are the bytes the system holds, whatever they are.

// The program's arguments as UTF-8, from the wide ones Windows gives.
#ifdef _WIN32
std::vector<std::string> argumentsFromWide(int argc, wchar_t** argv);
#endif

// Text that another program wrote and that is not valid UTF-8, as UTF-8:
// on Windows taken as the system's ANSI code page (what older editors
// write); unchanged on POSIX, where a name is the bytes that stand.
std::string utf8FromAnsiText(std::string_view text);

// A UTF-8 name as a std::filesystem path, and back. On Windows a path made
// from a plain std::string would read it in the ANSI code page.
std::filesystem::path pathFromUtf8(const std::string& name);
std::string utf8FromPath(const std::filesystem::path& path);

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
