// Native Windows file support: the strict path check, the long-path prefix,
// 8.3 name expansion and the error texts that name their source location.
// Nothing here prints or ends the process: failures come back as error texts.
#ifndef SRC_MAIN_NATIVE_WINDOWS_FILE_H_
#define SRC_MAIN_NATIVE_WINDOWS_FILE_H_

#include <cstdint>
#include <memory>
#include <string>

namespace zorvu::windows {

// The source path that every error text of this module names.
extern const wchar_t kFileSource[];  // L"src/main/native/windows/file"

bool IsNormalizedAbsolutePath(const std::wstring& path);
std::wstring WithLongPathPrefix(const std::wstring& path);
// Empty on success, with the long form (keeping the \\?\ prefix) in *result.
// On failure *result keeps what it held: no buffer the system did not fill
// is handed out.
std::wstring GetLongPath(const wchar_t* path, std::unique_ptr<wchar_t[]>* result);
std::wstring WindowsErrorMessage(uint32_t code);
// "ERROR: " source "(" line "): " operation "(" argument "): " message
// source and operation are fixed texts, taken as pointers. Char is wchar_t,
// or char for an ASCII operation (docs/size.md); defined for those two.
template <typename Char>
std::wstring FormatErrorText(const wchar_t* source, int line, const Char* operation,
                             const std::wstring& argument, const std::wstring& message);
// The same with an ASCII message as a narrow text.
std::wstring FormatErrorText(const wchar_t* source, int line, const char* operation,
                             const std::wstring& argument, const char* message);
template <typename Char>
std::wstring FormatWindowsErrorText(const wchar_t* source, int line, const Char* operation,
                                    const std::wstring& argument, uint32_t code);

}  // namespace zorvu::windows

#endif  // SRC_MAIN_NATIVE_WINDOWS_FILE_H_
