# What `cmake --install` puts in a prefix, and so what each release archive
# holds (scripts/package makes them from it): on Windows launcher.exe,
# launcherw.exe, stamp.exe and the docs; on a Linux host that cross-builds, the native stamp,
# the launcher.exe of a Windows build (ZORVU_LAUNCHER_EXE) and the docs. Both
# carry the CMake package; the licence and the notices go with every program.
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
  if(ZORVU_LAUNCHER_EXE)
    install(PROGRAMS ${ZORVU_LAUNCHER_EXE} DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME launcher.exe)
  endif()
endif()
install(FILES
  ${PROJECT_SOURCE_DIR}/docs/launch-data.md
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/NOTICE
  ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(${PROJECT_SOURCE_DIR}/cmake/package_config.cmake)
