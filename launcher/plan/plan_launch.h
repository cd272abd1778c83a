// From the observed inputs to a launch plan: the runfiles found, the keys the
// launcher will look up recorded, the manifest read for them, then the
// launcher's own plan.
#ifndef LAUNCHER_PLAN_PLAN_LAUNCH_H_
#define LAUNCHER_PLAN_PLAN_LAUNCH_H_

#include <string>

#include "launcher/explain.h"
#include "launcher/failure.h"
#include "launcher/rules/launch_plan.h"
#include "launcher/observe/launch_inputs.h"
#include "launcher/runfiles/runfiles.h"

namespace zorvu::launcher {

// One launcher's LaunchTarget, made with these runfiles.
using Planner = Result<LaunchPlan> (*)(const LaunchInputs& inputs, const RunfilesSetup& setup,
                                       const Runfiles& runfiles);

// The planner for a "binary_type"; none for an unknown one.
Planner PlannerFor(const std::wstring& binary_type);

// The first failure in this order: finding the runfiles, reading the
// manifest, the launcher's own checks. What planning explains goes to
// *explanation, in order, when one is given.
Result<LaunchPlan> PlanLaunch(const LaunchInputs& inputs, Planner planner,
                              ExplanationLines* explanation = nullptr);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_PLAN_PLAN_LAUNCH_H_
