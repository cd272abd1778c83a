// The classpath of the benchmarks' long-classpath JVM targets, made on disk:
// half the jars each in a directory of its own, as a Maven repository lays
// them out, half ten to a package directory, as a build's own libraries,
// and every 100th entry a classes directory.
#ifndef BENCH_CLASSPATH_LAYOUT_H_
#define BENCH_CLASSPATH_LAYOUT_H_

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "src/main/cpp/util/file_windows.h"

// The entries' paths below root, in classpath order.
inline std::vector<std::wstring> MakeClasspathEntries(const std::wstring& root, size_t count) {
  std::vector<std::wstring> entries;
  for (size_t i = 0; i < count; ++i) {
    const std::wstring n = std::to_wstring(i);
    const bool classes = i % 100 == 99;
    const std::wstring dir =
        i % 2 ? root + L"\\bin\\java\\com\\example\\pkg" + std::to_wstring(i / 20)
              : root + L"\\external\\maven\\com\\example\\artifact" + n + L"\\1.0";
    const std::wstring path = dir + L"\\lib" + n + (classes ? L"_classes" : L"-1.0.jar");
    mintu_util::MakeDirectoriesW(classes ? path : dir, 0755);
    if (!classes) std::ofstream(path.c_str(), std::ios::binary) << "PK";
    entries.push_back(path);
  }
  return entries;
}

#endif  // BENCH_CLASSPATH_LAYOUT_H_
