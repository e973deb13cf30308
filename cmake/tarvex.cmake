# Helpers shared by every folder's CMakeLists.txt, and the settings that keep
# the build cheap (unity batches, the tests' precompiled header, ccache).

# ---------------------------------------------------------------------------
# Build cost.
#
# Unity builds: every library and test program compiles its sources in
# batches, one translation unit per batch, so that the headers they share are
# parsed and their templates instantiated once per batch instead of once per
# file.  Files of one batch share one anonymous namespace, so a file's own
# helpers need names that no other file of its target uses (or a named
# namespace of the file's own).  TARVEX_UNITY_BUILD=OFF compiles file by file,
# which is also how to find out which file an error in a batch comes from.
option(TARVEX_UNITY_BUILD "Compile libraries and test programs in unity batches" ON)
set(TARVEX_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
if(TARVEX_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TARVEX_UNITY_BATCH})
  # GCC takes every file of a batch but the first for a header and warns
  # when a class there derives from one in an anonymous namespace, as every
  # test fixture does; the warning means nothing in a unity batch.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

# HOLD: targets with sources under these folders compile file by file, and
# their test programs without the precompiled header (for a folder in the
# middle of a split; none is held now).  Applied once every target exists,
# so that it holds whatever the targets are called.
set(TARVEX_UNITY_HOLD)

# tarvex_held(PATH VAR) : VAR is true when PATH lies in a held folder.
function(tarvex_held path var)
  set(held FALSE)
  foreach(dir ${TARVEX_UNITY_HOLD})
    string(FIND "${path}/" "${CMAKE_SOURCE_DIR}/${dir}/" at)
    if(at EQUAL 0)
      set(held TRUE)
    endif()
  endforeach()
  set(${var} ${held} PARENT_SCOPE)
endfunction()

function(tarvex_apply_unity_hold dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(tdir ${t} SOURCE_DIR)
    get_target_property(srcs ${t} SOURCES)
    foreach(src ${srcs})
      if(NOT src MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${tdir})
        tarvex_held(${src} held)
        if(held)
          set_property(TARGET ${t} PROPERTY UNITY_BUILD OFF)
          break()
        endif()
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tarvex_apply_unity_hold(${sub})
  endforeach()
endfunction()
if(TARVEX_UNITY_BUILD AND TARVEX_UNITY_HOLD)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
    CALL tarvex_apply_unity_hold ${CMAKE_SOURCE_DIR})
endif()

# One precompiled header (GoogleTest, the standard headers the tests use and
# the project's common headers, tests/support/test_pch.h) built once by the
# test-support object and taken by every test program.
set(TARVEX_TEST_COMPILE_OPTIONS "" CACHE STRING "Extra compile options of the test programs and their helpers")
option(TARVEX_TEST_PCH "Precompile the headers every test program includes" ON)

# ccache, where it is installed, so that a second build on the same machine
# recompiles only what changed.  ccache caches compilations that take a
# precompiled header only with the sloppiness set here (safe here: no source
# uses __DATE__ or __TIME__).  An explicit launcher other than ccache is left
# alone.
option(TARVEX_CCACHE "Compile through ccache when it is installed" ON)
if(TARVEX_CCACHE)
  find_program(TARVEX_CCACHE_PROGRAM ccache)
  find_program(TARVEX_ENV_PROGRAM env)
  mark_as_advanced(TARVEX_CCACHE_PROGRAM TARVEX_ENV_PROGRAM)
  if(TARVEX_CCACHE_PROGRAM AND TARVEX_ENV_PROGRAM
     AND (NOT CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "^(.*/)?ccache$"))
    set(tarvex_launcher ${TARVEX_ENV_PROGRAM}
      CCACHE_SLOPPINESS=pch_defines,time_macros
      ${TARVEX_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${tarvex_launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${tarvex_launcher})
    message(STATUS "Compiling through ${TARVEX_CCACHE_PROGRAM}")
  endif()
endif()

# ---------------------------------------------------------------------------

# tarvex_sources(VAR dir...) : the .cpp files of the given folders (relative
# to the calling CMakeLists.txt), re-globbed when files are added.
function(tarvex_sources var)
  set(out)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND out ${found})
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# tarvex_test_dir(LABEL label LIBS lib...) : one test program for the folder
# of the calling CMakeLists.txt, made of every *_test.cpp in it, registered
# suite by suite with CTest under the given label.  It takes the test-support
# object (tests/support) and its precompiled header.  LOCKS SUITE=LOCK ...
# gives a suite a CTest resource lock (and the whole-program run with it):
# suites of different programs that hold one lock never run at once.
function(tarvex_test_dir)
  cmake_parse_arguments(T "" "LABEL" "LIBS;SOURCES;LOCKS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}_tests")
  add_executable(${name} ${tests} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tarvex_test_support)
  tarvex_held(${CMAKE_CURRENT_SOURCE_DIR} held)
  if(TARVEX_TEST_PCH AND NOT held)
    target_precompile_headers(${name} REUSE_FROM tarvex_test_support)
  endif()
  # One CTest test per suite, found when CTest runs (cmake/gtest_suites.cmake).
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  file(GENERATE OUTPUT "${suites}" CONTENT
"set(TARVEX_SUITE_EXE [==[$<TARGET_FILE:${name}>]==])
set(TARVEX_SUITE_LABEL [==[${T_LABEL}]==])
set(TARVEX_SUITE_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(TARVEX_SUITE_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_list.cmake]==])
set(TARVEX_WHOLE_RUNS ${TARVEX_WHOLE_RUNS})
set(TARVEX_SUITE_LOCKS [==[${T_LOCKS}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/gtest_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${suites}")
endfunction()
