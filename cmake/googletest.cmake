# GoogleTest for the test programs: an installed one where the target has it
# (a cross build looks only in the target's root, as its toolchain file
# says: the host's library would not link), else built from Debian's sources.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GCC 12 at C++20 sees a false overlap in GoogleTest's own string code (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(gtest PRIVATE -Wno-restrict)
  endif()
endif()
include(GoogleTest)
