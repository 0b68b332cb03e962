# The CMake package of the installed targets: find_package(PvsBackend CONFIG) gives a front end
# PvsBackend::<target>. Included once every target is defined.
include(CMakePackageConfigHelpers)

install(EXPORT ${PVS_EXPORT_SET} NAMESPACE PvsBackend:: DESTINATION ${PVS_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/PvsBackendConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PvsBackendConfig.cmake
  INSTALL_DESTINATION ${PVS_INSTALL_CMAKEDIR}
  PATH_VARS PVS_INSTALL_DATADIR)
# The SONAMEs carry the major version: a front end built against 1.x runs with any 1.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PvsBackendConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PvsBackendConfig.cmake
              ${PROJECT_BINARY_DIR}/PvsBackendConfigVersion.cmake
        DESTINATION ${PVS_INSTALL_CMAKEDIR})
