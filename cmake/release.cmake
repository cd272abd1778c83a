# What `cmake --install` puts in a prefix, and so what each release archive
# holds (scripts/package makes them from it): on Windows launcher.exe,
# launcherw.exe, stamp.exe and the docs (a launchers-only tree, the arm64
# one: its two launchers and the docs); on a Linux host that cross-builds,
# the native stamp, the launchers of a Windows x64 build (ZORVU_LAUNCHER_EXE,
# and the launcherw.exe beside it) and of an arm64 build in bin/arm64
# (ZORVU_LAUNCHER_ARM64_EXE, likewise), and the docs. All carry the CMake
# package; the licence and the notices go with every program.
include(GNUInstallDirs)

if(WIN32)
  if(ZORVU_LAUNCHERS_UNDER_TEST)
    install(PROGRAMS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/launcher.exe
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/launcherw.exe DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    install(TARGETS launcher launcherw RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  if(TARGET stamp)
    install(TARGETS stamp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
else()
  install(TARGETS stamp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  include(${PROJECT_SOURCE_DIR}/cmake/given_launchers.cmake)
  zorvu_given_launchers(given)
  foreach(entry IN LISTS given)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 kind)
    list(GET entry 2 file)
    list(GET entry 3 folder)
    install(PROGRAMS "${file}" DESTINATION ${CMAKE_INSTALL_BINDIR}${folder} RENAME ${kind}.exe)
  endforeach()
endif()
install(FILES
  ${PROJECT_SOURCE_DIR}/docs/launch-data.md
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/NOTICE
  ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(${PROJECT_SOURCE_DIR}/cmake/package_config.cmake)

# The platform in the archive's name, for scripts/package: the processor this
# tree builds for.
if(WIN32 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(ARM64|aarch64)$")
  set(platform windows-arm64)
elseif(WIN32)
  set(platform windows-x64)
else()
  set(platform linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(ZORVU_PLATFORM ${platform} CACHE INTERNAL "the release archive's platform")
