#include "launcher/execute/child_job.h"

namespace zorvu::launcher {

ChildJob::ChildJob(const ProcessCalls& calls, HANDLE process)
    : calls(calls), job(calls.create_job_object(nullptr, nullptr)) {
  if (!job.IsValid()) return;
  // Breakaway stays allowed: a target may start what it means to outlive it.
  if (!SetLimits(JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK) ||
      !calls.assign_process_to_job_object(job.Get(), process)) {
    job.Reset();
  }
}

ChildJob::~ChildJob() {
  // Nothing is left to do when the lift fails: closing then ends the tree,
  // which is what a killed launcher would have done.
  if (job.IsValid()) SetLimits(JOB_OBJECT_LIMIT_BREAKAWAY_OK);
}

bool ChildJob::SetLimits(DWORD limit_flags) const {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = limit_flags;
  return calls.set_information_job_object(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                          sizeof(limits)) != FALSE;
}

}  // namespace zorvu::launcher
