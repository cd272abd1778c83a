// The file a bare program name stands for, found by the launcher's own
// search (program_search.h) on this system.
#ifndef LAUNCHER_EXECUTE_PROGRAM_LOOKUP_H_
#define LAUNCHER_EXECUTE_PROGRAM_LOOKUP_H_

#include <string>

#include "launcher/failure.h"

namespace zorvu::launcher {

// The first candidate that is a file, or false when none is, or when a
// candidate has no absolute form (*failure then says so). search_path is
// PATH as the child will see it.
bool FindBareProgram(const std::wstring& name, const std::wstring& launcher_directory,
                     const std::wstring& search_path, std::wstring* path, Status* failure);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_PROGRAM_LOOKUP_H_
