# Registers a googletest binary with ctest as one test per suite, each a process of its own with
# --gtest_filter, so that a suite's cases share its process (and a GL suite its one X server) while
# ctest -j runs the suites side by side. Suites named in PER_CASE get one test per case, "*" every
# suite not named: each such case starts the game and its X server anyway, and its waits alone may
# take up to the tests' deadline, so each case needs a process and a time limit of its own. The
# suites named are the longest, the first longest of all, so ctest starts their cases first.
# COST orders the binaries' suites for ctest -j, which starts the costliest first: a clean build has
# no record of earlier runs to order them by.
# ENVIRONMENT and FIXTURES_REQUIRED go to every test as their properties of that name.
#   vorn_add_suite_tests(TARGET PREFIX TIMEOUT LABELS COST [PER_CASE suite...] [ENVIRONMENT var=value...]
#                        [FIXTURES_REQUIRED fixture...])
# The list of suites is read from the binary when ctest starts, as gtest_discover_tests does.
function(vorn_add_suite_tests target prefix timeout labels cost)
  cmake_parse_arguments(PARSE_ARGV 5 suites "" "" "PER_CASE;ENVIRONMENT;FIXTURES_REQUIRED")
  set(per_case ${suites_PER_CASE})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  get_target_property(launcher ${target} CROSSCOMPILING_EMULATOR)
  if(NOT launcher)
    set(launcher "")
  endif()
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(binary \"$<TARGET_FILE:${target}>\")
set(launcher \"${launcher}\")
set(prefix \"${prefix}\")
set(timeout \"${timeout}\")
set(labels \"${labels}\")
set(suite_cost \"${cost}\")
set(per_case \"${per_case}\")
set(environment \"${suites_ENVIRONMENT}\")
set(fixtures \"${suites_FIXTURES_REQUIRED}\")
set(work_dir \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SuiteTestsAdd.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
