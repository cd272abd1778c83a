# The CMake package in an install prefix: find_package(zorvu_launcher CONFIG)
# through CMAKE_PREFIX_PATH. It runs no compiler, so one package serves any
# architecture; within 0.x a minor version may break what the one before gave.
include(CMakePackageConfigHelpers)
set(ZORVU_PACKAGE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/zorvu_launcher)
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
