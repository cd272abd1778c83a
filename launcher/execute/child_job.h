// The job object that ties a child's process tree to the launcher: when the
// launcher is killed, the system closes its handle to the job and ends
// everything in it. After a normal end the tie is lifted first, so that what
// the target left running on purpose (a server, a daemon) lives on, as it
// would had the target been started directly.
#ifndef LAUNCHER_EXECUTE_CHILD_JOB_H_
#define LAUNCHER_EXECUTE_CHILD_JOB_H_

#include "launcher/platform/windows.h"

#include "launcher/execute/process_calls.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {

class ChildJob {
 public:
  // Puts process, which has not run yet, into a new job that ends with its
  // last handle and lets processes in it break away. When the system refuses
  // (no nesting below a parent's job, an older system) there is no job, and
  // the launch goes on without one.
  ChildJob(const ProcessCalls& calls, HANDLE process);
  // Lifts the kill-on-close limit, then closes the job.
  ~ChildJob();
  ChildJob(const ChildJob&) = delete;
  ChildJob& operator=(const ChildJob&) = delete;

  bool Holds() const { return job.IsValid(); }

 private:
  bool SetLimits(DWORD limit_flags) const;

  const ProcessCalls& calls;
  mintu_util::ScopedHandle job;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_CHILD_JOB_H_
