// Loading the runfiles manifest.
#include "launcher/explain.h"
#include "launcher/runfiles/manifest_file.h"
#include "launcher/runfiles/runfiles.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {
namespace {

Status HoldFailure(const std::wstring& file) {
  return Fail("Couldn't hold MANIFEST file in memory: %ls", file.c_str());
}

// What stops the launch after a reading of the manifest: on the first one,
// and on a later one for a path that was not wanted.
Status ReadFailure(ManifestStatus status, const std::wstring& file) {
  switch (status) {
    case ManifestStatus::kCannotOpen:
      return Fail("Couldn't open MANIFEST file: %ls", file.c_str());
    case ManifestStatus::kCannotRead:
      return Fail("Couldn't read MANIFEST file: %ls", file.c_str());
    case ManifestStatus::kCannotHold:
      return HoldFailure(file);
    case ManifestStatus::kOk:
    case ManifestStatus::kBadLine:
      break;
  }
  return std::nullopt;
}

}  // namespace

void Runfiles::CannotHold(const void* runfiles) {
  const Runfiles& self = *static_cast<const Runfiles*>(runfiles);
  if (!self.read_failure) self.read_failure = HoldFailure(self.setup.manifest_file);
}

Status Runfiles::LoadManifest() {
  recording = false;
  Status failure;
  manifest_path = AbsoluteWindowsPath(setup.manifest_file, &failure);
  if (failure) return failure;
  // The map keeps this for later lookups; the first failure is the one told.
  auto read = [this](const PieceSink& sink) {
    const ManifestStatus status = ReadManifestFile(manifest_path, sink);
    if (!read_failure) read_failure = ReadFailure(status, setup.manifest_file);
    return status;
  };
  BadManifestLine bad_line;
  const ManifestStatus status = manifest.Load(read, recorded_keys, &bad_line, CannotHold, this);
  if (read_failure) return read_failure.TakeFailure();
  if (status == ManifestStatus::kBadLine) {
    Explain(bad_line.text.empty() ? "manifest: line %zu is refused: it is empty"
                                  : "manifest: line %zu is refused: it holds no blank",
            bad_line.number);
    return Fail("Wrong MANIFEST format at line: %ls", bad_line.text.c_str());
  }
  return std::nullopt;
}

}  // namespace zorvu::launcher
