#include "launcher/plan/plan_launch.h"

#include <utility>

#include "launcher/plan/bash_launcher.h"
#include "launcher/explain.h"
#include "launcher/plan/java_launcher.h"
#include "launcher/plan/python_launcher.h"
#include "launcher/runfiles/runfiles_discovery.h"

namespace zorvu::launcher {
namespace {

template <typename Launcher>
Result<LaunchPlan> PlanAs(const LaunchInputs& inputs, const RunfilesSetup& setup,
                          const Runfiles& runfiles) {
  return Launcher(inputs, setup, runfiles).LaunchTarget();
}

}  // namespace

Planner PlannerFor(const std::wstring& binary_type) {
  if (binary_type == L"Python") return PlanAs<PythonBinaryLauncher>;
  if (binary_type == L"Bash") return PlanAs<BashBinaryLauncher>;
  if (binary_type == L"Java") return PlanAs<JavaBinaryLauncher>;
  return nullptr;
}

Result<LaunchPlan> PlanLaunch(const LaunchInputs& inputs, Planner planner,
                              ExplanationLines* explanation) {
  const CollectedExplanation collected(explanation);
  RunfilesSetup setup;
  Status found = FindRunfiles(inputs, &setup);
  if (found) return found.TakeFailure();
  Runfiles runfiles(setup);
  if (runfiles.Recording()) {
    // A first pass tells the keys the launch looks up: what it explains and
    // how it ends do not count.
    {
      const QuietExplanation quiet;
      static_cast<void>(planner(inputs, setup, runfiles));
    }
    // The one reading planning does: what was found so far is told before
    // it, as a slow or stuck read would leave it untold.
    if (explanation != nullptr) explanation->Write();
    Status loaded = runfiles.LoadManifest();
    if (loaded) return loaded.TakeFailure();
  }
  Explain(runfiles.HasManifestEntries() ? "runfiles paths resolve through the manifest"
          : setup.manifest_file.empty() ? "runfiles paths resolve in the runfiles directory"
                                        : "runfiles paths resolve in the runfiles directory (the "
                                          "manifest is empty)");
  return planner(inputs, setup, runfiles);
}

}  // namespace zorvu::launcher
