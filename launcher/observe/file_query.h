// What planning asks of the file system: what is at a path. The launch
// passes the disk's answers; tests pass their own.
#ifndef LAUNCHER_OBSERVE_FILE_QUERY_H_
#define LAUNCHER_OBSERVE_FILE_QUERY_H_

#include <string>

#include "launcher/failure.h"

namespace zorvu::launcher {

enum class PathKind { kNothing, kFile, kDirectory };

struct FileQuery {
  // kNothing with *failure set for a path the system cannot take
  // ("Couldn't convert ..."). A junction is a directory even when its
  // target is gone.
  PathKind (*kind_of)(const std::wstring& path, Status* failure);
};

// The disk as it is now.
const FileQuery& DiskFileQuery();

}  // namespace zorvu::launcher

#endif  // LAUNCHER_OBSERVE_FILE_QUERY_H_
