// Which inputs of one run lead to which outputs, decided before anything is
// written: from the names and from the identities the inputs had at the
// start. Nothing here looks at a file another process may replace meanwhile.
// Pure: names and identities in, steps out.
#ifndef TRELLIN_EXPORT_EXPORT_PLAN_H_
#define TRELLIN_EXPORT_EXPORT_PLAN_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace trellin {

struct PlanInput {
  // Both in the form the file system compares names in (normalized, and
  // case-folded where the file system folds case).
  std::string inputKey;
  std::string outputKey;
  // The input file's identity at the start; nullopt when it could not be had.
  std::optional<FileIdentity> inputIdentity;
  // The identity of what stood at the output name at the start, if anything.
  std::optional<FileIdentity> outputIdentity;
};

enum class PlanAction {
  kExport,        // read it and write its output
  kRepeat,        // an earlier input is the same file: it is done there
  kLandsOnInput,  // its output would replace one of the inputs: refused
};

struct PlanStep {
  PlanAction action = PlanAction::kExport;
  // Inputs whose outputs share a name share a slot (the index of the first
  // of them): once one of them has been written, the others are refused.
  std::size_t outputSlot = 0;
};

// One step per input, in order. An input is a repeat when an earlier one has
// its key or its identity; its output lands on an input when the output's
// key is an input's key, or what stood there at the start is an input.
std::vector<PlanStep> planExports(const std::vector<PlanInput>& inputs);

}  // namespace trellin

#endif  // TRELLIN_EXPORT_EXPORT_PLAN_H_
