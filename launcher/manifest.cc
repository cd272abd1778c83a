// Loading the runfiles manifest into the launcher.
#include "launcher/explain.h"
#include "launcher/launcher_base.h"
#include "launcher/manifest_file.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {
namespace {

[[noreturn]] void CannotHold(const void* file) {
  ReportErrorAndExit("Couldn't hold MANIFEST file in memory: %ls",
                     static_cast<const std::wstring*>(file)->c_str());
}

// Ends the run unless the file was read whole: on the first reading, and on
// a later one for a path that was not wanted.
void EndUnlessRead(ManifestStatus status, const std::wstring& file) {
  switch (status) {
    case ManifestStatus::kCannotOpen:
      ReportErrorAndExit("Couldn't open MANIFEST file: %ls", file.c_str());
    case ManifestStatus::kCannotRead:
      ReportErrorAndExit("Couldn't read MANIFEST file: %ls", file.c_str());
    case ManifestStatus::kCannotHold:
      CannotHold(&file);
    case ManifestStatus::kOk:
    case ManifestStatus::kBadLine:
      return;
  }
}

}  // namespace

void BinaryLauncherBase::LoadManifest(const std::wstring& file,
                                      const std::vector<RunfilesLookup>& lookups) {
  manifest_path = RequireAbsoluteWindowsPath(file.c_str());
  std::vector<std::wstring> wanted;
  for (const RunfilesLookup& lookup : lookups) {
    std::optional<std::wstring> key = ManifestKey(lookup.path, lookup.has_workspace_name);
    if (key) wanted.push_back(std::move(*key));
  }
  // The launcher outlives its map, which keeps this for later lookups.
  auto read = [this](const PieceSink& sink) {
    const ManifestStatus status = ReadManifestFile(manifest_path, sink);
    EndUnlessRead(status, manifest_file);
    return status;
  };
  BadManifestLine bad_line;
  // The map keeps the handler for later lookups, so it names the kept path.
  const ManifestStatus status = manifest.Load(read, wanted, &bad_line, CannotHold, &manifest_file);
  if (status == ManifestStatus::kBadLine) {
    Explain(bad_line.text.empty() ? "manifest: line %zu is refused: it is empty"
                                  : "manifest: line %zu is refused: it holds no blank",
            bad_line.number);
    ReportErrorAndExit("Wrong MANIFEST format at line: %ls", bad_line.text.c_str());
  }
  EndUnlessRead(status, file);
}

}  // namespace zorvu::launcher
