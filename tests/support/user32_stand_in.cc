// The stand-in user32.dll, installed beside a program under test.
#include <windows.h>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {

User32StandIn InstallUser32StandIn(const std::wstring& dir, const std::wstring& program_name) {
  CopyFileOrFail(ProgramDir() + L"\\user32_stand_in\\user32.dll", dir + L"\\user32.dll");
  // Wine takes a child's WINEDLLOVERRIDES from its parent's Unix environment,
  // not from the block CreateProcessW passes; a program's own overrides are
  // read from the prefix's registry at each start. The program's directory
  // first, the system's where it has none.
  const std::wstring key = L"Software\\Wine\\AppDefaults\\" + program_name + L"\\DllOverrides";
  HKEY overrides = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &overrides, nullptr),
            ERROR_SUCCESS);
  static const wchar_t kOrder[] = L"native,builtin";
  EXPECT_EQ(RegSetValueExW(overrides, L"user32", 0, REG_SZ, reinterpret_cast<const BYTE*>(kOrder),
                           sizeof(kOrder)),
            ERROR_SUCCESS);
  RegCloseKey(overrides);
  User32StandIn stand_in;
  stand_in.record = dir + L"\\user32-calls.txt";
  stand_in.env = {{L"USER32_STAND_IN_RECORD", stand_in.record}};
  return stand_in;
}

std::string User32Calls(const User32StandIn& stand_in) {
  return PathExists(stand_in.record) ? ReadFileBytes(stand_in.record) : std::string();
}

}  // namespace zorvu::testing
