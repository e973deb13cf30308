# Installation, so that other programs can build against the libraries:
#
#   cmake --install build [--prefix P]
#
# puts under the prefix
#   bin/                the programs (and the stand-in main program's two
#                       other names, qvviewer and solid)
#   lib/                the shared libraries, the libraries loaded by name,
#                       the solver's static library libksl.a and the common
#                       floor libtarvex_common.a that it and the others need
#   include/tarvex/     the public headers, by their paths in the tree
#                       ("paramdes/solver/ksl.h"): every module header that
#                       declares exported C functions, with the project
#                       headers those include
#   lib/cmake/tarvex/   the CMake package: find_package(tarvex) gives the
#                       imported targets tarvex::<library> (tarvex::ksl,
#                       tarvex::idmsys, tarvex::common, ...)
#   lib/pkgconfig/      tarvex-<library>.pc for each library (tarvex-ksl,
#                       tarvex-idmsys, tarvex-common, ...)
# The programs find the libraries in ../lib (the stand-in main program
# loads the modules from there too) and the libraries one another beside
# themselves, so an installed tree may be moved; the pkg-config files name
# their prefix relative to themselves for the same reason.
# Included from the top CMakeLists.txt after every folder, so that every
# target and its link interface exist; a library or program whose folder
# does not exist yet is left out.

set(TARVEX_INSTALL_VERSION 0.1)

# The modules another program builds against; with them go the libraries
# they link publicly, and the shared libraries the programs need, found by
# following the link interfaces, so that a library that lands is installed
# with whatever links it.
set(tarvex_install_roots idmsys ksl paramdes partsfn draftfn)
set(tarvex_install_modules qvtcpt41 WXLP410 WXLT410)  # loaded by name
set(tarvex_install_programs
  pdmlaunch qvw qvserverd qvserveradm qvclient qvparts parts-hidden dwgtbl pdprog ksl-sketch)
# The folders whose headers may declare exported C functions.
set(tarvex_install_header_folders common idmsys paramdes partsfn draftfn)

foreach(kind roots modules programs)
  set(present)
  foreach(t ${tarvex_install_${kind}})
    if(TARGET ${t})
      list(APPEND present ${t})
    endif()
  endforeach()
  set(tarvex_install_${kind} ${present})
endforeach()

# tarvex_link_closure(VAR TYPES FOLLOW target...): the targets of the build
# that the given ones reach through the link properties named by FOLLOW
# (INTERFACE_LINK_LIBRARIES, LINK_LIBRARIES), themselves included, of the
# given types.
function(tarvex_link_closure var types follow)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${t})
    foreach(property ${follow})
      get_target_property(deps ${t} ${property})
      if(deps)
        list(APPEND queue ${deps})
      endif()
    endforeach()
  endwhile()
  set(out)
  foreach(t ${seen})
    get_target_property(type ${t} TYPE)
    if(type IN_LIST types)
      list(APPEND out ${t})
    endif()
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# Installed: the roots and the libraries they link publicly (the static
# common floor among them), and every shared library that an installed
# library or program loads.
tarvex_link_closure(public_libraries "SHARED_LIBRARY;STATIC_LIBRARY" INTERFACE_LINK_LIBRARIES
  ${tarvex_install_roots})
tarvex_link_closure(shared_libraries "SHARED_LIBRARY" "INTERFACE_LINK_LIBRARIES;LINK_LIBRARIES"
  ${tarvex_install_roots} ${tarvex_install_programs})
set(tarvex_install_libraries ${public_libraries} ${shared_libraries})
list(REMOVE_DUPLICATES tarvex_install_libraries)

# tarvex_pc_name(TARGET VAR): the library's pkg-config name.
function(tarvex_pc_name target var)
  string(REGEX REPLACE "^tarvex_" "" short ${target})
  set(${var} tarvex-${short} PARENT_SCOPE)
endfunction()

# The common floor is tarvex::common outside, and its headers are found
# under the installed include folder.
set_target_properties(tarvex_common PROPERTIES EXPORT_NAME common)
set_property(TARGET tarvex_common PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}> $<INSTALL_INTERFACE:include/tarvex>)

set_target_properties(${tarvex_install_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${tarvex_install_libraries} EXPORT tarvexTargets
  LIBRARY DESTINATION lib
  ARCHIVE DESTINATION lib)
if(tarvex_install_modules)
  set_target_properties(${tarvex_install_modules} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${tarvex_install_modules} LIBRARY DESTINATION lib)
endif()
if(tarvex_install_programs)
  set_target_properties(${tarvex_install_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
  install(TARGETS ${tarvex_install_programs} RUNTIME DESTINATION bin)
endif()
if(TARGET qvw)
  foreach(alias qvviewer solid)
    install(CODE "file(CREATE_LINK qvw \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${alias}\" SYMBOLIC)")
  endforeach()
endif()

# The headers are chosen when installing, so that the choice follows the
# headers as they are then.
install(CODE "set(TARVEX_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(TARVEX_HEADER_FOLDERS \"${tarvex_install_header_folders}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_headers.cmake)

# The CMake package.
install(EXPORT tarvexTargets NAMESPACE tarvex:: DESTINATION lib/cmake/tarvex)
include(CMakePackageConfigHelpers)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/install/tarvexConfig.cmake @ONLY CONTENT
"# The TARVEX libraries as imported targets tarvex::<library>.
include(\"\${CMAKE_CURRENT_LIST_DIR}/tarvexTargets.cmake\")
")
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/tarvexConfigVersion.cmake
  VERSION ${TARVEX_INSTALL_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/tarvexConfig.cmake
  ${CMAKE_BINARY_DIR}/install/tarvexConfigVersion.cmake
  DESTINATION lib/cmake/tarvex)

# A pkg-config file for each library: the libraries it links publicly are
# its Requires, anything else it links its Libs.
set(tarvex_pc_files)
foreach(t ${tarvex_install_libraries})
  tarvex_pc_name(${t} pc_name)
  get_target_property(output ${t} OUTPUT_NAME)
  if(NOT output)
    set(output ${t})
  endif()
  set(pc_requires)
  set(pc_libs "-L\${libdir} -l${output}")
  get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
  foreach(dep ${deps})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep IN_LIST tarvex_install_libraries)
      tarvex_pc_name(${dep} dep_name)
      list(APPEND pc_requires ${dep_name})
    elseif(dep MATCHES "^-" OR IS_ABSOLUTE "${dep}")
      string(APPEND pc_libs " ${dep}")
    elseif(dep AND NOT TARGET ${dep} AND NOT dep MATCHES "^\\$<")
      string(APPEND pc_libs " -l${dep}")
    endif()
  endforeach()
  list(JOIN pc_requires " " pc_requires)
  set(pc_cflags "-I\${includedir}")
  get_target_property(options ${t} INTERFACE_COMPILE_OPTIONS)
  if(options)
    list(JOIN options " " options)
    string(APPEND pc_cflags " ${options}")
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/install/${pc_name}.pc @ONLY CONTENT
"prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include/tarvex

Name: @pc_name@
Description: TARVEX library @t@
Version: @TARVEX_INSTALL_VERSION@
Requires: @pc_requires@
Libs: @pc_libs@
Cflags: @pc_cflags@
")
  list(APPEND tarvex_pc_files ${CMAKE_BINARY_DIR}/install/${pc_name}.pc)
endforeach()
install(FILES ${tarvex_pc_files} DESTINATION lib/pkgconfig)
