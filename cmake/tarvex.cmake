# Helpers shared by every folder's CMakeLists.txt.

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
# test by test with CTest under the given label.
function(tarvex_test_dir)
  cmake_parse_arguments(T "" "LABEL" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}_tests")
  add_executable(${name} ${tests} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tarvex_test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABEL}"
    DISCOVERY_TIMEOUT 60)
endfunction()
