// Stand-alone pieces of the classpath jar (java_classpath_jar.cc): how a
// classpath entry is spelled in the manifest's Class-Path attribute
// (classpath_escape.h), how the attribute is folded into manifest lines.
#ifndef LAUNCHER_JAVA_CLASSPATH_JAR_H_
#define LAUNCHER_JAVA_CLASSPATH_JAR_H_

#include <string>

#include "launcher/classpath_escape.h"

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

}  // namespace zorvu::launcher

#endif  // LAUNCHER_JAVA_CLASSPATH_JAR_H_
