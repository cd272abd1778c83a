# The CMake package in an install prefix: find_package(zorvu_launcher CONFIG)
# through CMAKE_PREFIX_PATH. It runs no compiler, so one package serves any
# architecture; within 0.x a minor version may break what the one before gave.
include(CMakePackageConfigHelpers)
set(ZORVU_PACKAGE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/zorvu_launcher)
# The launchers this prefix holds, one import line each: x64's are
# zorvu_launcher::launcher and ::launcherw (windowed), arm64's
# ::launcher_arm64 and ::launcherw_arm64.
if(WIN32 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(ARM64|aarch64)$")
  set(launchers "launcher_arm64 ${CMAKE_INSTALL_BINDIR}/launcher.exe"
                "launcherw_arm64 ${CMAKE_INSTALL_BINDIR}/launcherw.exe")
elseif(WIN32)
  set(launchers "launcher ${CMAKE_INSTALL_BINDIR}/launcher.exe"
                "launcherw ${CMAKE_INSTALL_BINDIR}/launcherw.exe")
else()
  # A Linux build has the launchers it was given; the x64 console one
  # always, so that a prefix without it is not found.
  set(launchers "launcher ${CMAKE_INSTALL_BINDIR}/launcher.exe")
  zorvu_given_launchers(given)
  foreach(entry IN LISTS given)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 kind)
    list(GET entry 1 suffix)
    list(GET entry 3 folder)
    if(NOT "${kind}${suffix}" STREQUAL "launcher")
      list(APPEND launchers "${kind}${suffix} ${CMAKE_INSTALL_BINDIR}${folder}/${kind}.exe")
    endif()
  endforeach()
endif()
set(ZORVU_PACKAGE_LAUNCHER_IMPORTS "")
foreach(entry IN LISTS launchers)
  string(REPLACE " " ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 file)
  string(APPEND ZORVU_PACKAGE_LAUNCHER_IMPORTS "_zorvu_launcher_import(${name} \"${file}\")\n")
endforeach()
configure_package_config_file(cmake/zorvu_launcherConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/zorvu_launcherConfig.cmake
  INSTALL_DESTINATION ${ZORVU_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/zorvu_launcherConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion ARCH_INDEPENDENT)
install(FILES
  ${PROJECT_BINARY_DIR}/package/zorvu_launcherConfig.cmake
  ${PROJECT_BINARY_DIR}/package/zorvu_launcherConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/zorvu_add_launcher.cmake
  DESTINATION ${ZORVU_PACKAGE_DIR})
