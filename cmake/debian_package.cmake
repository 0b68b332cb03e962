# The Debian package of the install (make package): one package holds the whole root under
# /opt (programs, data folder, libraries, headers, CMake and pkg-config files, READMEs). Its
# dependencies are what dpkg-shlibdeps finds the programs and libraries need from outside the
# package; cmake/check_package.sh checks them, and the file list, against ldd, dpkg -S and the
# install manifest.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pvs-backend)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Display calibration back end: LUT calculation, display control and sensor adapter")
set(CPACK_PACKAGE_DESCRIPTION [[
The calibration driver with its data folder, the calibration API, the 3D-LUT
generator, the cube and LUT image libraries, the display-control and
sensor-adapter libraries with the outside libraries' stand-ins, and the folder
permission tool; headers, CMake and pkg-config files for front ends.]])
set(CPACK_PACKAGE_CONTACT "Display calibration back-end team <calibration-backend@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${PVS_PACKAGE_ROOT})
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
