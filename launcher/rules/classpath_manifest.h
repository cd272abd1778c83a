// The classpath jar's contents: how a directory entry is marked, how the
// Class-Path attribute is folded into manifest lines, and the archive that
// holds the manifest. Portable: the host builds and fuzzes the same code.
// The entries themselves are spelled by classpath_escape.h.
#ifndef LAUNCHER_RULES_CLASSPATH_MANIFEST_H_
#define LAUNCHER_RULES_CLASSPATH_MANIFEST_H_

#include <string>

#include "launcher/rules/classpath_escape.h"

namespace zorvu::launcher {

// A JVM reads a Class-Path entry without a trailing '/' as a jar file, so a
// directory entry gets one; the empty relative path (the jar's own
// directory) becomes "./".
std::string AsDirectoryEntry(const std::string& escaped);

// "Manifest-Version: 1.0" and the attribute, every line ending in CR LF. The
// attribute is cut into runs of 71 characters, each run after the first on a
// continuation line that begins with one blank, so that no line is longer
// than 72 characters.
std::string ManifestText(const std::string& attribute);

// The jar that holds nothing but the manifest: the entries "META-INF/" and
// "META-INF/MANIFEST.MF", in that order, both stored.
std::string ManifestOnlyJar(const std::string& manifest);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_CLASSPATH_MANIFEST_H_
