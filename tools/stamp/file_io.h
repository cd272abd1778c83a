// The tool's file access. Paths are UTF-8; on Windows they become wide paths.
#ifndef TOOLS_STAMP_FILE_IO_H_
#define TOOLS_STAMP_FILE_IO_H_

#include <cstdio>
#include <string>

namespace zorvu::stamp {

// A file the tool reads whole: a launcher, a records file, a file to print.
bool ReadInputFile(const std::string& path, std::string* bytes, std::string* error);

// Writes bytes to a new file beside path, then renames it over path, so that
// path holds either its old content or all of the new. The new file gets the
// permission bits of mode_source (where the system has them).
bool WriteFileReplacing(const std::string& path, const std::string& bytes,
                        const std::string& mode_source, std::string* error);

// No newline translation on stream (Windows' text mode would add CRs).
void SetBinaryMode(std::FILE* stream);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_FILE_IO_H_
