// How a classpath entry is spelled in a manifest's Class-Path attribute.
// Portable: the host's fuzz target runs the same code (its wchar_t holds the
// same UTF-16 units).
#ifndef LAUNCHER_RULES_CLASSPATH_ESCAPE_H_
#define LAUNCHER_RULES_CLASSPATH_ESCAPE_H_

#include <string>

namespace zorvu::launcher {

// The entry as a relative URL path, plain ASCII: letters, digits and "-._~"
// stay, '\' becomes '/', every other character is percent-encoded as its
// UTF-8 bytes. An unpaired surrogate is encoded as U+FFFD (%EF%BF%BD), as the
// system's own UTF-8 conversion writes it.
std::string EscapeClasspathEntry(const std::wstring& entry);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_CLASSPATH_ESCAPE_H_
