# What `cmake --install` puts in a prefix, and so what each release archive
# holds (scripts/package makes them from it): on Windows launcher.exe,
# stamp.exe and the docs; on a Linux host that cross-builds, the native stamp
# and the docs. The licence and the notices go with every program.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS launcher stamp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  install(TARGETS stamp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES
  ${PROJECT_SOURCE_DIR}/docs/launch-data.md
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/NOTICE
  ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
