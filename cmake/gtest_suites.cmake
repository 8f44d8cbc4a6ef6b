# Included by ctest through the test directory's TEST_INCLUDE_FILES: lists the suites of a
# GoogleTest program (KORB_TEST_PROGRAM) and adds one test per suite, so that the cases of
# a suite run in one process and share what the suite sets up once.
if(NOT EXISTS "${KORB_TEST_PROGRAM}")
  add_test("${KORB_TEST_TARGET}_NOT_BUILT" "${KORB_TEST_PROGRAM}")
  return()
endif()
execute_process(COMMAND "${KORB_TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  add_test("${KORB_TEST_TARGET}_CANNOT_LIST" "${KORB_TEST_PROGRAM}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites start at the line's beginning and end with '.'; their cases are indented.
  if(line MATCHES "^([^ #.][^ #]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${KORB_TEST_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES TIMEOUT "${KORB_TEST_TIMEOUT}")
  endif()
endforeach()
