# Install rules of the deliverables: one package root (the install prefix, /opt/pvs-backend
# unless the build or `cmake --install --prefix` names another) with programs in bin/, the data
# folder in bin/dat/ (the driver looks for it beside its own executable), libraries in lib/,
# public headers in include/. The installed programs and libraries find the package's libraries
# through relative run paths, so the root can lie anywhere.
#
# Two install components share the root, one Debian package each: "backend" (every install rule
# that names no component: the deliverables) and "frontend" (the calibration program, its patch
# window and the simulator to try it without hardware, installed with pvs_install_tool). No file
# is in both.
set(PVS_PACKAGE_ROOT /opt/pvs-backend)
set(PVS_BACKEND_COMPONENT backend)
set(PVS_FRONTEND_COMPONENT frontend)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME ${PVS_BACKEND_COMPONENT})
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX ${PVS_PACKAGE_ROOT} CACHE PATH "Install root" FORCE)
endif()
set(PVS_INSTALL_BINDIR bin)
set(PVS_INSTALL_DATADIR ${PVS_INSTALL_BINDIR}/dat)
set(PVS_INSTALL_LIBDIR lib)
set(PVS_INSTALL_INCLUDEDIR include)
set(PVS_INSTALL_CMAKEDIR ${PVS_INSTALL_LIBDIR}/cmake/PvsBackend)
set(PVS_INSTALL_PKGCONFIGDIR ${PVS_INSTALL_LIBDIR}/pkgconfig)
set(PVS_INSTALL_DOCDIR share/doc/pvs-backend)

# Every installed target joins this export set: the CMake package's imported targets.
set(PVS_EXPORT_SET PvsBackendTargets)

# pvs_install_program(<name>): a deliverable program in bin/, finding its libraries in lib/.
function(pvs_install_program name)
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../${PVS_INSTALL_LIBDIR}")
  install(TARGETS ${name} EXPORT ${PVS_EXPORT_SET} RUNTIME DESTINATION ${PVS_INSTALL_BINDIR})
endfunction()

# pvs_install_tool(<name>): a program of the front end package in bin/, beside the back end's
# programs and data folder that it starts and reads (found from its own path), and finding lib/
# like them. Not in the CMake package: a front end builds against the back end only.
function(pvs_install_tool name)
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../${PVS_INSTALL_LIBDIR}")
  install(TARGETS ${name} RUNTIME DESTINATION ${PVS_INSTALL_BINDIR}
          COMPONENT ${PVS_FRONTEND_COMPONENT})
endfunction()

# pvs_install_library(<name> [HEADERS <folder>] [PKGCONFIG <description>]): a shared library in
# lib/ (file, SONAME link and development link), finding the libraries it links beside itself.
# HEADERS: a folder whose tree goes into include/ (the library's public headers); a front end
# then includes "<lib>/<header>.h" from the installed include/ folder. PKGCONFIG: a pkg-config
# file "<name>.pc" with that description. Without headers the library is one a front end loads
# only through another (an outside library's stand-in).
function(pvs_install_library name)
  cmake_parse_arguments(ARG "" "HEADERS;PKGCONFIG" "" ${ARGN})
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} EXPORT ${PVS_EXPORT_SET} LIBRARY DESTINATION ${PVS_INSTALL_LIBDIR})
  if(ARG_HEADERS)
    install(DIRECTORY ${ARG_HEADERS}/ DESTINATION ${PVS_INSTALL_INCLUDEDIR})
    target_include_directories(${name} INTERFACE $<INSTALL_INTERFACE:${PVS_INSTALL_INCLUDEDIR}>)
  endif()
  if(ARG_PKGCONFIG)
    set(PC_NAME ${name})
    set(PC_DESCRIPTION "${ARG_PKGCONFIG}")
    set(pc_file ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${pc_file} @ONLY)
    install(FILES ${pc_file} DESTINATION ${PVS_INSTALL_PKGCONFIGDIR})
  endif()
endfunction()

# pvs_install_docs(<README files> [FRONTEND]): READMEs into the root's documentation folder,
# each at the path it has in the source tree (so their links to one another keep working, also
# across the two packages); FRONTEND: in the front end package.
function(pvs_install_docs)
  cmake_parse_arguments(ARG "FRONTEND" "" "" ${ARGN})
  set(component ${PVS_BACKEND_COMPONENT})
  if(ARG_FRONTEND)
    set(component ${PVS_FRONTEND_COMPONENT})
  endif()
  foreach(doc ${ARG_UNPARSED_ARGUMENTS})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${doc})
    get_filename_component(rel_dir ${rel} DIRECTORY)
    install(FILES ${doc} DESTINATION ${PVS_INSTALL_DOCDIR}/${rel_dir} COMPONENT ${component})
  endforeach()
endfunction()
