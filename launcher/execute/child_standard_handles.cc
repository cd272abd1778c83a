#include "launcher/execute/child_standard_handles.h"

#include "launcher/util/standard_handles.h"

namespace zorvu::launcher {
namespace {

constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

}  // namespace

ChildStandardHandles::ChildStandardHandles() {
  HANDLE originals[kStreams] = {};
  for (int i = 0; i < kStreams; ++i) {
    originals[i] = UsableStandardHandle(kStandardHandles[i]);
    if (originals[i] == nullptr) continue;
    // Output and error are often one pipe; one copy serves both.
    for (int j = 0; j < i && passed[i] == nullptr; ++j) {
      if (originals[j] == originals[i]) passed[i] = passed[j];
    }
    if (passed[i] != nullptr) continue;
    // A copy, so that the launcher's own handles stay as they are.
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), originals[i], GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
      continue;
    }
    copies[i].Reset(copy);
    passed[i] = copy;
    list[listed++] = copy;
  }
}

ChildStandardHandles::~ChildStandardHandles() {
  if (attributes) {
    DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.get()));
  }
}

bool ChildStandardHandles::PassIn(const ProcessCalls& calls, STARTUPINFOEXW* startup) {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::unique_ptr<unsigned char[]> memory(new unsigned char[size]);
  auto* list_attribute = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memory.get());
  if (!InitializeProcThreadAttributeList(list_attribute, 1, 0, &size)) return false;
  attributes = std::move(memory);
  if (!calls.update_proc_thread_attribute(list_attribute, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                          list, listed * sizeof(HANDLE), nullptr, nullptr)) {
    return false;
  }
  startup->StartupInfo.cb = sizeof(*startup);
  startup->StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
  startup->StartupInfo.hStdInput = passed[0];
  startup->StartupInfo.hStdOutput = passed[1];
  startup->StartupInfo.hStdError = passed[2];
  startup->lpAttributeList = list_attribute;
  return true;
}

}  // namespace zorvu::launcher
