// Child processes with captured output, and the test-side quoting rule.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <thread>

#include "gtest/gtest.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using mintu_util::ScopedHandle;

// Windows treats variable names without regard to case. With this order a change to "Path" meets
// the inherited "PATH" and does not add a second variable beside it.
struct CaseInsensitiveLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  }
};

// The test's environment with the changes applied, as a CreateProcessW block.
std::wstring EnvironmentBlock(const EnvChanges& changes) {
  std::map<std::wstring, std::wstring, CaseInsensitiveLess> vars;
  wchar_t* strings = GetEnvironmentStringsW();
  // The strings lie end to end, each with its NUL, and an empty one ends them; hence the step of
  // length plus one.
  for (const wchar_t* p = strings; *p; p += wcslen(p) + 1) {
    std::wstring entry(p);
    size_t eq = entry.find(L'=', 1);  // "=C:=C:\x" entries start with '='
    if (eq == std::wstring::npos) continue;
    vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  FreeEnvironmentStringsW(strings);
  for (const auto& [name, value] : changes) {
    if (value) {
      // Changes apply in order, so the last one for a name wins. A name already present keeps its
      // inherited spelling.
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::wstring block;
  for (const auto& [name, value] : vars) {
    block += name + L"=" + value;
    block.push_back(L'\0');
  }
  // One more NUL ends the block: A=1 and B=2 become "A=1\0B=2\0\0".
  block.push_back(L'\0');
  return block;
}

// Both ends are created inheritable, then the parent's is made private. child_reads picks the
// direction: true for standard input, false for the output streams.
bool MakePipe(ScopedHandle* parent_end, ScopedHandle* child_end, bool child_reads) {
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &sa, 0)) return false;
  ScopedHandle r(read_end), w(write_end);
  *parent_end = child_reads ? std::move(w) : std::move(r);
  *child_end = child_reads ? std::move(r) : std::move(w);
  // Had the child inherited the test's end too, it would hold the writing end of its own standard
  // input and never see it close.
  SetHandleInformation(parent_end->Get(), HANDLE_FLAG_INHERIT, 0);
  return true;
}

// Runs until ReadFile fails, which for a pipe happens once the last writing end is closed. on_read
// gets all the text so far, not just the new piece.
void ReadAll(HANDLE pipe, std::string* out,
             const ErrWatcher* on_read) {
  char buffer[65536];
  DWORD got;
  while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    out->append(buffer, got);
    // The watcher is empty by default, and calling an empty std::function throws.
    if (on_read != nullptr && *on_read) (*on_read)(*out);
  }
}

// The child's end of its standard output as options ask for it; the test's
// end, when it reads one, in *out_read. False when it cannot be made.
bool MakeStandardOutput(const ProcessOptions& options, ScopedHandle* out_read,
                        ScopedHandle* out_write) {
  switch (options.standard_output) {
    case StandardOutput::kCaptured:
      return MakePipe(out_read, out_write, false);
    case StandardOutput::kNoHandle:
      return true;
    case StandardOutput::kReaderGone:
      if (!MakePipe(out_read, out_write, false)) return false;
      // With no reader left, the child's writes to this pipe fail.
      out_read->Reset();
      return true;
    case StandardOutput::kFile: {
      // The handle must be inheritable to reach the child. OPEN_EXISTING means the file has to be
      // there already, and its old bytes are not cut off.
      SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
      *out_write = ScopedHandle(CreateFileW(options.output_file.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                                            0, nullptr));
      return out_write->IsValid();
    }
  }
  return false;
}

ProcessResult RunProcessOnce(const std::wstring& command_line, const ProcessOptions& options,
                             const ErrWatcher& on_err) {
  ProcessResult result;
  // Set first, so that every early return below reports a failed start.
  result.exit_code = 0xFFFFFFFF;
  ScopedHandle out_read, out_write, err_read, err_write, in_write, in_read;
  if (!MakeStandardOutput(options, &out_read, &out_write)) {
    ADD_FAILURE() << "Cannot make the child's standard output: " << GetLastError();
    return result;
  }
  if (!MakePipe(&err_read, &err_write, false) || !MakePipe(&in_write, &in_read, true)) {
    ADD_FAILURE() << "CreatePipe failed: " << GetLastError();
    return result;
  }
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_read.Get();
  si.hStdOutput = out_write.Get();
  si.hStdError = err_write.Get();
  // The flag stays set, so the null handles are what the child gets. It still inherits the pipe
  // ends without being told of them, and the readers see the end once those are closed.
  if (options.without_standard_handles) si.hStdInput = si.hStdOutput = si.hStdError = nullptr;
  PROCESS_INFORMATION pi = {};
  std::wstring env = EnvironmentBlock(options.env);
  // CreateProcessW may write into the command line, so it gets a copy of its own.
  std::wstring cmd = command_line;
  // Wine under heavy load now and then refuses a start with
  // ERROR_INTERNAL_ERROR; that says nothing about the program, so try again.
  bool started = false;
  DWORD error = 0;
  // At most five tries with 200 ms between them; any other error ends the loop at once.
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                             &env[0], options.cwd.empty() ? nullptr : options.cwd.c_str(), &si,
                             &pi) != FALSE;
    error = started ? 0 : GetLastError();
    if (!started && error != ERROR_INTERNAL_ERROR) break;
  }
  if (!started) {
    ADD_FAILURE() << "CreateProcessW failed with " << error << " for " << Utf8(command_line);
    return result;
  }
  ScopedHandle process(pi.hProcess), thread(pi.hThread);
  // The child holds its own copies now; ours would keep the pipes open.
  out_write.Reset();
  err_write.Reset();
  in_read.Reset();
  // Each stream has its own thread. Read one after the other, a child that filled the second pipe
  // would block while the test waited on the first.
  std::thread out_reader;
  if (out_read.IsValid()) out_reader = std::thread(ReadAll, out_read.Get(), &result.out, nullptr);
  std::thread err_reader(ReadAll, err_read.Get(), &result.err, &on_err);
  if (!options.stdin_bytes.empty()) {
    DWORD written;
    // This can block until the child has read enough, so the readers must already be running: a
    // child that echoes its input would otherwise stall on a full output pipe.
    WriteFile(in_write.Get(), options.stdin_bytes.data(),
              static_cast<DWORD>(options.stdin_bytes.size()), &written, nullptr);
  }
  // Gives the child its end of input. It must come before the wait, or a child that reads to the
  // end would never exit.
  in_write.Reset();
  WaitForSingleObject(process.Get(), INFINITE);
  // The threads append to result, so both must finish before it is returned. A grandchild that
  // inherited a pipe end keeps the join waiting even after the child is gone.
  if (out_reader.joinable()) out_reader.join();
  err_reader.join();
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  result.exit_code = code;
  return result;
}

// A launcher under test reports Wine's refusal to start its child (error
// 1359, ERROR_INTERNAL_ERROR) as the product must; that is Wine under load,
// not the launch, so the whole launch is tried again.
bool LauncherMetAStartRefusal(const ProcessResult& result) {
  // Both texts are needed: the first alone would also match launches that failed for another
  // reason.
  return result.err.find("LAUNCHER ERROR: Cannot launch process: ") != std::string::npos &&
         result.err.find("\r\nReason: (error: 1359): ") != std::string::npos;
}

}  // namespace

ProcessResult RunProcess(const std::wstring& command_line, const ProcessOptions& options,
                         const ErrWatcher& on_err) {
  // Only the last attempt's result is returned. on_err may see up to five runs, each starting from
  // empty text, and whatever an earlier run left on disk stays there.
  ProcessResult result = RunProcessOnce(command_line, options, on_err);
  for (int attempt = 1; attempt < 5 && LauncherMetAStartRefusal(result); ++attempt) {
    Sleep(200);
    result = RunProcessOnce(command_line, options, on_err);
  }
  return result;
}

void* StartProcess(const std::wstring& command_line, const ProcessOptions& options, void* job) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  ScopedHandle null_device(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                       OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = null_device.Get();
  PROCESS_INFORMATION pi = {};
  std::wstring env = EnvironmentBlock(options.env);
  std::wstring cmd = command_line;
  // Suspended, the process cannot start children of its own before it is in the job.
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | (job != nullptr ? CREATE_SUSPENDED : 0);
  if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, flags, &env[0],
                      options.cwd.empty() ? nullptr : options.cwd.c_str(), &si, &pi)) {
    ADD_FAILURE() << "CreateProcessW failed with " << GetLastError() << " for "
                  << Utf8(command_line);
    return nullptr;
  }
  ScopedHandle process(pi.hProcess), thread(pi.hThread);
  if (job != nullptr) {
    if (!AssignProcessToJobObject(job, process.Get())) {
      ADD_FAILURE() << "AssignProcessToJobObject failed with " << GetLastError();
      // It has not run yet and would otherwise stay suspended for good.
      TerminateProcess(process.Get(), 1);
      return nullptr;
    }
    ResumeThread(thread.Get());
  }
  // Ownership passes to the caller here. The thread handle closes on return, which does not affect
  // the running process.
  return process.Release();
}

std::wstring QuoteForTest(const std::wstring& argument) {
  // An empty argument needs quotes or it would vanish from the line. Backslashes alone need none,
  // so C:\x comes back unchanged.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  // Backslashes are held back until the next character is known, since they are special only
  // before a quote.
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Each held backslash is doubled and one more escapes the quote: two before a quote become
      // five.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring CommandLineOf(const std::vector<std::wstring>& argv) {
  std::wstring line;
  for (size_t i = 0; i < argv.size(); ++i) {
    // Elements a.exe, b c and an empty one give: a.exe "b c" "". An empty argv gives an empty
    // line.
    if (i) line.push_back(L' ');
    line += QuoteForTest(argv[i]);
  }
  return line;
}

}  // namespace zorvu::testing
