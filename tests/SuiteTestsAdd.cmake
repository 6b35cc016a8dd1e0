# Run by ctest through the file that vorn_add_suite_tests (SuiteTests.cmake) generates: lists the
# binary's tests and adds one ctest test per suite, or per case for the suites in per_case.
if(NOT EXISTS "${binary}")
  add_test("${prefix}NOT_BUILT" "${binary}")
  return()
endif()
execute_process(COMMAND ${launcher} "${binary}" --gtest_list_tests WORKING_DIRECTORY "${work_dir}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 60)
if(NOT listed EQUAL 0)
  add_test("${prefix}LIST_FAILED" ${launcher} "${binary}" --gtest_list_tests)
  return()
endif()

# "*" in per_case stands for every suite it does not name.
list(FIND per_case "*" every_case_alone)
if(every_case_alone EQUAL -1)
  set(every_case_alone FALSE)
else()
  list(REMOVE_ITEM per_case "*")
  set(every_case_alone TRUE)
endif()
list(LENGTH per_case per_case_count)

# Suites are the lines without indent, ending in a dot; their cases follow, indented by two.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(names "")
set(filters "")
set(costs "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(FIND per_case "${suite}" case_by_case)
    if(case_by_case EQUAL -1 AND every_case_alone)
      set(case_by_case ${per_case_count})
    endif()
    if(case_by_case EQUAL -1)
      list(APPEND names "${prefix}${suite}")
      list(APPEND filters "${suite}.*")
      list(APPEND costs ${suite_cost})
    endif()
  elseif(line MATCHES "^  ([^ ].*)$" AND NOT case_by_case EQUAL -1)
    list(APPEND names "${prefix}${suite}.${CMAKE_MATCH_1}")
    list(APPEND filters "${suite}.${CMAKE_MATCH_1}")
    math(EXPR cost "1000 + 100 * (${per_case_count} - ${case_by_case})")
    list(APPEND costs ${cost})
  endif()
endforeach()

# The cases run one by one are the longest, the suites named first longest of all, so ctest -j starts
# them first.
foreach(name filter cost IN ZIP_LISTS names filters costs)
  add_test("${name}" ${launcher} "${binary}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES TIMEOUT "${timeout}" COST "${cost}" LABELS "${labels}"
                       WORKING_DIRECTORY "${work_dir}" ENVIRONMENT "${environment}" FIXTURES_REQUIRED "${fixtures}")
endforeach()
