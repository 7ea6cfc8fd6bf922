/*
 * Runs planExports once over a table of inputs and compares each step's action and slot with the
 * expected ones.
 */
#include "export/export_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace trellin {
namespace {

// kA and kB share a device, kA and kC a file number, so a comparison of only one half would
// confuse them. The last row's output, {2, 11}, likewise mixes kC's device with kB's number and
// matches no input.
constexpr FileIdentity kA{1, 10};
constexpr FileIdentity kB{1, 11};
constexpr FileIdentity kC{2, 10};

TEST(ExportPlanTest, RepeatsSharedOutputsAndOutputsOnInputs) {
  const std::vector<PlanInput> inputs = {
      {"/r/a.hrm", "/o/a.tcx", kA, std::nullopt},
      {"/r/a.hrm", "/o/a.tcx", kA, std::nullopt},        // named twice
      {"/r/link.hrm", "/o/link.tcx", kA, std::nullopt},  // another name of a.hrm
      {"/s/a.hrm", "/o/a.tcx", kB, std::nullopt},        // another file, the same output
      {"/r/gone.hrm", "/o/gone.tcx", std::nullopt, std::nullopt},
      {"/r/gone.hrm", "/o/gone.tcx", std::nullopt, std::nullopt},
      {"/r/c.hrm", "/r/a.hrm", kC, kA},            // its output is an input by name
      {"/r/d.hrm", "/r/d.tcx", std::nullopt, kB},  // what stands there is an input
      {"/r/e.hrm", "/r/e.tcx", FileIdentity{3, 3}, FileIdentity{2, 11}},
  };
  const std::vector<PlanStep> steps = planExports(inputs);
  const PlanAction expected[] = {
      PlanAction::kExport,       PlanAction::kRepeat,       PlanAction::kRepeat,
      PlanAction::kExport,       PlanAction::kExport,       PlanAction::kRepeat,
      PlanAction::kLandsOnInput, PlanAction::kLandsOnInput, PlanAction::kExport};
  // Row 3 shares slot 0 with row 0 through "/o/a.tcx"; row 2 is a repeat but has its own output
  // name, hence slot 2.
  const std::size_t slots[] = {0, 0, 2, 0, 4, 4, 6, 7, 8};
  ASSERT_EQ(steps.size(), inputs.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].action, expected[i]) << i;
    EXPECT_EQ(steps[i].outputSlot, slots[i]) << i;
  }
}

}  // namespace
}  // namespace trellin
