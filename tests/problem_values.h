// The values the page's sentence for a kind of problem may name: for each
// kind the page can show (pageCanShow), those every report of the kind adds,
// as problem.h lists them beside the kind. The runs' tests hold real
// reports to it (expectSentenceValues), and words.problem_sentences holds
// every catalog's sentences to it, so that a sentence never names a value
// its problem may lack.
#ifndef TRELLIN_TESTS_PROBLEM_VALUES_H_
#define TRELLIN_TESTS_PROBLEM_VALUES_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"

namespace trellin {

inline const std::map<std::string, std::vector<std::string>, std::less<>>& sentenceValues() {
  static const std::map<std::string, std::vector<std::string>, std::less<>> values = {
      {"dump-too-short", {}},
      {"dump-records-missing", {"counted", "held"}},
      {"not-a-dump", {}},
      {"dump-records-beyond-count",
       {"counted", "wholeAfter", "possibleAfter", "seemsToHold", "likelyCut"}},
      {"lap-count-too-large", {"record", "lapCount", "lapLimit"}},
      {"sample-count-too-large", {"record", "sampleCount", "sampleLimit"}},
      {"exercise-file-invalid", {}},
      {"exercise-file-note", {}},
      {"times-outside-dates", {"earliestYear", "latestYear"}},
      {"times-outside-fit", {"earliestYear", "latestYear", "longestDays"}},
      {"starts-after-today", {"startYear"}},
      {"samples-without-interval", {"samples"}},
  };
  return values;
}

// `problem` as "name=value" of each of its values, in their order.
inline std::vector<std::string> valuesOf(const Problem& problem) {
  std::vector<std::string> values;
  for (const ProblemValue& value : problem.values) values.push_back(value.name + "=" + value.value);
  return values;
}

// Fails unless a problem the page can show gives every value of its kind
// in sentenceValues(), each once; a kind the page cannot meet gives none.
inline void expectSentenceValues(const Problem& problem) {
  const std::string_view kind = problemKindName(problem.kind);
  if (!pageCanShow(problem.kind)) {
    EXPECT_TRUE(problem.values.empty()) << kind;
    return;
  }
  const auto found = sentenceValues().find(kind);
  ASSERT_NE(found, sentenceValues().end()) << kind << " has no entry in sentenceValues()";
  for (const std::string& name : found->second) {
    EXPECT_EQ(std::count_if(problem.values.begin(), problem.values.end(),
                            [&](const ProblemValue& value) { return value.name == name; }),
              1)
        << kind << " gives no value " << name << " once: " << problem.text;
  }
}

}  // namespace trellin

#endif  // TRELLIN_TESTS_PROBLEM_VALUES_H_
