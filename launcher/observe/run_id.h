// This run's random name, which names the files a launch makes. Drawn on
// first use: most launches make no file, and the first draw loads the
// system's random source (advapi32.dll).
#ifndef LAUNCHER_OBSERVE_RUN_ID_H_
#define LAUNCHER_OBSERVE_RUN_ID_H_

#include <string>

#include "launcher/failure.h"

namespace zorvu::launcher {

class RunId {
 public:
  // Empty, with the reason in *failure, when there is no name to draw.
  using Draw = std::wstring (*)(Status* failure);
  // The system's random source.
  RunId();
  // Tests give names of their own.
  explicit RunId(Draw draw) : draw(draw) {}

  // The same name each time; empty, with the reason in *failure, when the
  // source fails.
  const std::wstring& Get(Status* failure) {
    if (name.empty()) name = draw(failure);
    return name;
  }

 private:
  Draw draw;
  std::wstring name;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_OBSERVE_RUN_ID_H_
