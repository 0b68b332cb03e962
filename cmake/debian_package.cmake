# The Debian packages of the install (make package), one per install component, both under the
# same root in /opt:
#   pvs-backend   the deliverables: programs, data folder, libraries, headers, CMake and
#                 pkg-config files, READMEs;
#   pvs-frontend  the calibration program, its patch window and the simulator to try it without
#                 hardware (vpanel, dispsim); it starts the back end's programs and loads its
#                 libraries from the same root, so it depends on exactly this version of
#                 pvs-backend.
# The other dependencies are what dpkg-shlibdeps finds each package's programs and libraries
# need from outside it (the patch window's SDL2 among them). ArgyllCMS is run (spotread), not
# linked, and only for the instrument road through it, so it is a recommendation.
# cmake/check_package.sh checks both packages against the install manifests, ldd and dpkg -S.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pvs-backend)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Display calibration back-end team <calibration-backend@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${PVS_PACKAGE_ROOT})
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${PVS_BACKEND_COMPONENT} ${PVS_FRONTEND_COMPONENT})
string(TOUPPER ${PVS_BACKEND_COMPONENT} backend)
string(TOUPPER ${PVS_FRONTEND_COMPONENT} frontend)

set(CPACK_DEBIAN_${backend}_PACKAGE_NAME pvs-backend)
set(CPACK_DEBIAN_${backend}_DESCRIPTION [[
Display calibration back end: LUT calculation, display control and sensor adapter
The calibration driver with its data folder, the calibration API, the 3D-LUT
generator, the cube and LUT image libraries, the display-control and
sensor-adapter libraries with the outside libraries' stand-ins, and the folder
permission tool; headers, CMake and pkg-config files for front ends.]])

set(CPACK_DEBIAN_${frontend}_PACKAGE_NAME pvs-frontend)
set(CPACK_DEBIAN_${frontend}_PACKAGE_DEPENDS
  "${CPACK_DEBIAN_${backend}_PACKAGE_NAME} (= ${CPACK_PACKAGE_VERSION})")
set(CPACK_DEBIAN_${frontend}_PACKAGE_RECOMMENDS argyll)
set(CPACK_DEBIAN_${frontend}_DESCRIPTION [[
Display calibration front end: the calibration run, its patch window and a simulator
The program calibrate, which runs a whole calibration of one display over its
serial line with the back end's driver, transfer tool and libraries and writes
its report; the patch window that shows the run's patches on a screen (SDL2);
and the simulated display (dispsim, with a video input from an X screen) and
virtual panel (vpanel) to try a run without hardware. Instruments are driven
through the back end's sensor adapter or ArgyllCMS's spotread.]])
include(CPack)
