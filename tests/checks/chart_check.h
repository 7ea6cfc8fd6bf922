// What the chart tests read back from a chart's text: the contents of its
// <text> elements, and the first coordinate that is not an integer inside
// its viewBox. For the unit tests of both charts.
#ifndef TRELLIN_TESTS_CHECKS_CHART_CHECK_H_
#define TRELLIN_TESTS_CHECKS_CHART_CHECK_H_

#include <regex>
#include <string>
#include <vector>

namespace trellin {

// The contents of every <text> element, in order, as written (escaped).
inline std::vector<std::string> chartTexts(const std::string& svg) {
  std::vector<std::string> found;
  const std::regex text("<text[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
       ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// The first attribute of a place or a size (x, y, x1 ... cy, width,
// height, d) with a number that is not an integer from 0 to `largest`, as
// written; empty when there is none. The root's width="100%" is left out.
inline std::string badCoordinate(const std::string& svg, long long largest) {
  const std::regex coordinate(" (x|y|x1|y1|x2|y2|cx|cy|width|height|d)=\"([^\"]*)\"");
  const std::regex number("-?[0-9.]+");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), coordinate);
       it != std::sregex_iterator(); ++it) {
    const std::string value = (*it)[2];
    if (value == "100%") continue;
    for (auto n = std::sregex_iterator(value.begin(), value.end(), number);
         n != std::sregex_iterator(); ++n) {
      const std::string digits = n->str();
      if (digits.find('.') != std::string::npos || std::stoll(digits) < 0 ||
          std::stoll(digits) > largest) {
        return (*it)[0];
      }
    }
  }
  return "";
}

}  // namespace trellin

#endif  // TRELLIN_TESTS_CHECKS_CHART_CHECK_H_
