# Cross-compiling for Windows on ARM64 with Debian's clang and lld, against
# the sysroot that scripts/arm64-sysroot makes from Debian's sources.
#
# ZORVU_ARM64_CXX_RUNTIME chooses the C++ library of the whole tree:
#   libstdc++-headers  GCC's libstdc++ headers alone, no library: the
#                      launchers' own code needs nothing of it but what
#                      launcher/libstdcxx_stand_ins.cc supplies, so the
#                      launchers stay as small as the x64 ones
#   libc++             libc++ with libc++abi and libunwind, for the tests
#                      and tools, which need the whole C++ runtime
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)
set(triple aarch64-w64-mingw32)
# Where scripts/arm64-sysroot made it: $ZORVU_ARM64_SYSROOT, as there.
if(DEFINED ENV{ZORVU_ARM64_SYSROOT})
  set(default_sysroot "$ENV{ZORVU_ARM64_SYSROOT}")
else()
  set(default_sysroot "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot")
endif()
set(ZORVU_ARM64_SYSROOT "${default_sysroot}" CACHE PATH "The sysroot made by scripts/arm64-sysroot")
set(ZORVU_ARM64_CXX_RUNTIME libc++ CACHE STRING "libstdc++-headers or libc++")
# Checks at configure time build with the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORVU_ARM64_SYSROOT ZORVU_ARM64_CXX_RUNTIME)
get_filename_component(sysroot "${ZORVU_ARM64_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${sysroot}/.complete")
  message(FATAL_ERROR "No arm64 sysroot at ${sysroot}: run scripts/arm64-sysroot")
endif()
set(CMAKE_C_COMPILER ${sysroot}/bin/${triple}-clang)
set(CMAKE_CXX_COMPILER ${sysroot}/bin/${triple}-clang++)
set(CMAKE_RC_COMPILER llvm-windres-14)
set(CMAKE_RC_FLAGS_INIT "--target=${triple} -I${sysroot}/${triple}/include")
# Link-time optimisation's archives need LLVM's tools, under any compiler name.
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILER_AR /usr/bin/llvm-ar-14)
  set(CMAKE_${lang}_COMPILER_RANLIB /usr/bin/llvm-ranlib-14)
endforeach()
set(CMAKE_AR /usr/bin/llvm-ar-14)
set(CMAKE_RANLIB /usr/bin/llvm-ranlib-14)
set(CMAKE_SYSROOT ${sysroot}/${triple})
set(CMAKE_FIND_ROOT_PATH ${sysroot}/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

if(ZORVU_ARM64_CXX_RUNTIME STREQUAL "libstdc++-headers")
  # The x86-64 target directory of GCC's headers serves: its configuration
  # is MinGW's, not the processor's.
  file(GLOB gcc_dirs /usr/lib/gcc/x86_64-w64-mingw32/*-posix)
  if(NOT gcc_dirs)
    message(FATAL_ERROR "No /usr/lib/gcc/x86_64-w64-mingw32/*-posix: install g++-mingw-w64-x86-64-posix")
  endif()
  list(SORT gcc_dirs COMPARE NATURAL)
  list(POP_BACK gcc_dirs gcc_dir)
  set(CMAKE_CXX_FLAGS_INIT "-nostdinc++")
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${gcc_dir}/include/c++
      ${gcc_dir}/include/c++/x86_64-w64-mingw32 ${gcc_dir}/include/c++/backward)
  # -nostdinc++ reaches the link line too, where it means nothing.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib++ --unwindlib=none -Wno-unused-command-line-argument")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
elseif(ZORVU_ARM64_CXX_RUNTIME STREQUAL "libc++")
  set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++ --unwindlib=libunwind")
  # The tests' stand-in DLLs too.
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
else()
  message(FATAL_ERROR "ZORVU_ARM64_CXX_RUNTIME is libstdc++-headers or libc++, not ${ZORVU_ARM64_CXX_RUNTIME}")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
