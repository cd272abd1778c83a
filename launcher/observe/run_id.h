// This run's random name, which names the files a launch makes. Drawn on
// first use: most launches make no file, and the first draw loads the
// system's random source (advapi32.dll).
#ifndef LAUNCHER_OBSERVE_RUN_ID_H_
#define LAUNCHER_OBSERVE_RUN_ID_H_

#include <string>

namespace zorvu::launcher {

class RunId {
 public:
  using Draw = std::wstring (*)();
  // The system's random source.
  RunId();
  // Tests give names of their own.
  explicit RunId(Draw draw) : draw(draw) {}

  // The same name each time.
  const std::wstring& Get() {
    if (name.empty()) name = draw();
    return name;
  }

 private:
  Draw draw;
  std::wstring name;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_OBSERVE_RUN_ID_H_
