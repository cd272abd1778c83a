# What `cmake --install` puts in a prefix, and the release archive CPack
# makes of it: on Windows launcher.exe, launcherw.exe, stamp.exe and the docs; on a Linux
# host that cross-builds, the native stamp and the docs.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS launcher launcherw stamp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(ZORVU_PLATFORM windows-x64)
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS stamp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(ZORVU_PLATFORM linux-x86_64)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_STRIP_FILES ON)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/launch-data.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME zorvu-launcher)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zorvu-launcher-${PROJECT_VERSION}-${ZORVU_PLATFORM})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The test programs and GoogleTest install nothing; only the rules above count.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
