# Read by CTest (a TEST_INCLUDE_FILES entry of each test folder): registers
# one test per GoogleTest suite of a test program, run as
# `PROGRAM --gtest_filter=SUITE.*`.  A process per suite rather than per test
# case: under the sanitizers a process start costs a good part of a second,
# and the suites are what the tests are grouped by.  The suite list is read
# from the program (--gtest_list_tests) and kept beside it until the program
# is built again.
#
# In: TARVEX_SUITE_EXE, TARVEX_SUITE_LABEL, TARVEX_SUITE_DIR (working folder),
# TARVEX_SUITE_LIST (the file the list is kept in), TARVEX_WHOLE_RUNS (a run of
# the whole program besides), TARVEX_SUITE_LOCKS (SUITE=LOCK entries: the
# suite, and the whole run, hold LOCK while they run).

if(NOT EXISTS "${TARVEX_SUITE_EXE}")
  get_filename_component(tarvex_missing "${TARVEX_SUITE_EXE}" NAME)
  add_test("${tarvex_missing}_NOT_BUILT" "${tarvex_missing}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${TARVEX_SUITE_LIST}" OR "${TARVEX_SUITE_EXE}" IS_NEWER_THAN "${TARVEX_SUITE_LIST}")
  execute_process(COMMAND "${TARVEX_SUITE_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${TARVEX_SUITE_DIR}"
    OUTPUT_VARIABLE tarvex_listing RESULT_VARIABLE tarvex_rc TIMEOUT 60)
  if(NOT tarvex_rc EQUAL 0)
    message(FATAL_ERROR "${TARVEX_SUITE_EXE} --gtest_list_tests failed (${tarvex_rc}):\n${tarvex_listing}")
  endif()
  # A suite line starts in the first column and ends with its dot (a typed
  # or value-parameterised suite may carry a comment after it); test lines
  # are indented.
  set(tarvex_suites)
  string(REPLACE "\n" ";" tarvex_lines "${tarvex_listing}")
  foreach(tarvex_line IN LISTS tarvex_lines)
    if(tarvex_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(tarvex_suite "${CMAKE_MATCH_1}")
      if(NOT tarvex_suite MATCHES "^DISABLED_" AND NOT tarvex_suite MATCHES "/DISABLED_")
        list(APPEND tarvex_suites "${tarvex_suite}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES tarvex_suites)
  file(WRITE "${TARVEX_SUITE_LIST}" "set(tarvex_suites [==[${tarvex_suites}]==])\n")
endif()

include("${TARVEX_SUITE_LIST}")
set(tarvex_all_locks)
foreach(tarvex_suite IN LISTS tarvex_suites)
  add_test("${tarvex_suite}" "${TARVEX_SUITE_EXE}" "--gtest_filter=${tarvex_suite}.*")
  set_tests_properties("${tarvex_suite}" PROPERTIES
    LABELS "${TARVEX_SUITE_LABEL}" WORKING_DIRECTORY "${TARVEX_SUITE_DIR}")
  foreach(tarvex_lock IN LISTS TARVEX_SUITE_LOCKS)
    if(tarvex_lock MATCHES "^${tarvex_suite}=(.+)$")
      set_tests_properties("${tarvex_suite}" PROPERTIES RESOURCE_LOCK "${CMAKE_MATCH_1}")
      list(APPEND tarvex_all_locks "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

# The program once more as one process, every suite after the other, so that
# state one suite leaves behind in a module fails the next one here rather
# than only in a developer's unfiltered run.  Named after the program and
# labelled "whole" besides its folder's label; it waits for the program's
# suites (they may share files in the working folder).  TARVEX_WHOLE_RUNS
# OFF at configure time leaves it out (the sanitizer build does: a second
# pass there costs more than the leaks it would find anew).
if(TARVEX_WHOLE_RUNS AND tarvex_suites)
  get_filename_component(tarvex_program "${TARVEX_SUITE_EXE}" NAME)
  add_test("${tarvex_program}" "${TARVEX_SUITE_EXE}")
  set_tests_properties("${tarvex_program}" PROPERTIES
    LABELS "${TARVEX_SUITE_LABEL};whole" WORKING_DIRECTORY "${TARVEX_SUITE_DIR}" DEPENDS "${tarvex_suites}")
  if(tarvex_all_locks)
    set_tests_properties("${tarvex_program}" PROPERTIES RESOURCE_LOCK "${tarvex_all_locks}")
  endif()
endif()
