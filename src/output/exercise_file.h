// Puts one exercise file in place so that its name never holds a partial
// file: the name holds either what it held before or all of the new text.
#ifndef TRELLIN_OUTPUT_EXERCISE_FILE_H_
#define TRELLIN_OUTPUT_EXERCISE_FILE_H_

#include <optional>
#include <string>
#include <string_view>

namespace trellin {

// The temporary name the text is written under before it takes its name.
std::string temporaryNameFor(const std::string& fileName);

// Writes `content` (CR LF terminated lines) to a temporary file beside
// `fileName`, handing each line to the file system as its own write, then
// moves it onto `fileName`, replacing an earlier file wholly. A read-only
// file of that name is left alone. On failure returns why, in a few words,
// and leaves no temporary file behind; the old file, if any, is unchanged.
std::optional<std::string> writeExerciseFile(const std::string& fileName, std::string_view content);

}  // namespace trellin

#endif  // TRELLIN_OUTPUT_EXERCISE_FILE_H_
