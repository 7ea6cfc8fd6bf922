// The sport an exercise is exported as: the monitor records none, so the
// user names it. The exports, the command line and the page share it.
#ifndef TRELLIN_EXERCISE_SPORT_H_
#define TRELLIN_EXERCISE_SPORT_H_

#include <string_view>

namespace trellin {

// Each writer maps every value to its format's own sport in a switch
// without a default, so that a new sport cannot build until each has one.
enum class Sport { kRunning, kBiking, kOther };

struct SportName {
  std::string_view name;   // the value of --sport and of the page's list
  std::string_view label;  // what the page's list shows
  Sport sport;
};

// Every sport, in the order the usage and the page list them. A new sport
// is one entry here and its case in each writer; the usage, the help and
// the page take it from here (HACKING.md, "How to add ...").
inline constexpr SportName kSports[] = {
    {"running", "running", Sport::kRunning},
    {"biking", "biking", Sport::kBiking},
    {"other", "other", Sport::kOther},
};

}  // namespace trellin

#endif  // TRELLIN_EXERCISE_SPORT_H_
