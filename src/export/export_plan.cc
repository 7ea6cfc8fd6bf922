/*
 * Decides for each input whether it is exported, skipped as a repeat or refused, by looking keys
 * and identities up in sets. A first pass collects every input, so that the second also sees an
 * output landing on an input that comes later.
 */
#include "export/export_plan.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace trellin {

namespace {

using IdentityKey = std::pair<std::uint64_t, std::uint64_t>;

IdentityKey keyOf(const FileIdentity& identity) { return {identity.device, identity.file}; }

}  // namespace

std::vector<PlanStep> planExports(const std::vector<PlanInput>& inputs) {
  std::set<std::string> inputKeys;
  std::set<IdentityKey> inputIdentities;
  for (const PlanInput& input : inputs) {
    inputKeys.insert(input.inputKey);
    if (input.inputIdentity) inputIdentities.insert(keyOf(*input.inputIdentity));
  }

  std::vector<PlanStep> steps(inputs.size());
  std::set<std::string> seenKeys;
  std::set<IdentityKey> seenIdentities;
  std::map<std::string, std::size_t> slotOfOutput;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const PlanInput& input = inputs[i];
    PlanStep& step = steps[i];
    // Both inserts run for every input, so a repeat under a new name leaves that name behind for
    // later inputs.
    const bool sameName = !seenKeys.insert(input.inputKey).second;
    const bool sameFile =
        input.inputIdentity && !seenIdentities.insert(keyOf(*input.inputIdentity)).second;
    // try_emplace keeps an existing entry, so the slot stays the first index with this output,
    // even if that input is a repeat.
    step.outputSlot = slotOfOutput.try_emplace(input.outputKey, i).first->second;
    if (sameName || sameFile) {
      step.action = PlanAction::kRepeat;
    } else if (inputKeys.count(input.outputKey) != 0 ||
               (input.outputIdentity && inputIdentities.count(keyOf(*input.outputIdentity)) != 0)) {
      step.action = PlanAction::kLandsOnInput;
    }
  }
  return steps;
}

}  // namespace trellin
