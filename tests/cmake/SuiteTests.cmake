# Included by CTest before it runs anything (a TEST_INCLUDE_FILES entry that
# sets the variables below): one CTest entry per GoogleTest suite of an
# executable, whose tests then share one process, and one entry per test that
# must have a process of its own. Starting a test executable (the Qt
# application, its fonts, and in the sanitizer build the sanitizers' own
# start) costs more than most tests do, so a process per test spent most of
# the suite's time starting processes.
#
#   SORVANE_SUITE_EXECUTABLE  the test executable
#   SORVANE_SUITE_PREFIX      put before each entry's name ("face/")
#   SORVANE_SUITE_ALONE       Suite.Test names run each in a process of its own
#   SORVANE_SUITE_ENVIRONMENT the tests' environment (NAME=value list)
#   SORVANE_SUITE_TIMEOUT     seconds a single test may take before it counts as hung
#   SORVANE_SUITE_LONG        Suite=seconds: a suite whose tests may each take longer
#
# An executable that cannot list its tests, or lists none, gets one entry
# that fails, naming it: a run in which its tests never ran is no pass.
#
# GoogleTest takes its flags from the environment too (GTEST_FILTER, the
# shards, GTEST_REPEAT, GTEST_ALSO_RUN_DISABLED_TESTS, Bazel's
# TESTBRIDGE_TEST_ONLY…): every such variable the caller's shell holds is
# cleared for the listing and for each entry's run, so what runs is what the
# suite holds, whatever was left exported.
#
# Each entry's name is added to SORVANE_SUITE_ENTRIES, for the properties a
# folder sets on an entry of its own.

if(NOT EXISTS "${SORVANE_SUITE_EXECUTABLE}")
    add_test("${SORVANE_SUITE_PREFIX}NOT_BUILT" "${SORVANE_SUITE_EXECUTABLE}")
    return()
endif()

# An entry that fails with a message of its own: what was meant to run did not.
function(sorvane_failing_entry name message)
    string(REPLACE "'" "" message "${message}")
    add_test("${name}" /bin/sh -c "echo '${message}' >&2; exit 1")
endfunction()

# The names, read from the environment CTest runs in (every entry's too).
execute_process(COMMAND env OUTPUT_VARIABLE caller_environment)
string(REGEX MATCHALL
    "(^|\n)(GTEST_[A-Za-z0-9_]*|TESTBRIDGE_[A-Za-z0-9_]*|TEST_PREMATURE_EXIT_FILE|XML_OUTPUT_FILE)="
    googletest_settings "${caller_environment}")
set(unset_arguments "")
set(unset_modifications "")
foreach(setting IN LISTS googletest_settings)
    string(REGEX REPLACE "^\n?(.*)=$" "\\1" variable "${setting}")
    list(APPEND unset_arguments -u "${variable}")
    list(APPEND unset_modifications "${variable}=unset:")
endforeach()

execute_process(
    COMMAND env ${unset_arguments} ${SORVANE_SUITE_ENVIRONMENT} "${SORVANE_SUITE_EXECUTABLE}"
        --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listing_result
    TIMEOUT 120)
if(NOT listing_result EQUAL 0)
    message(WARNING "${SORVANE_SUITE_EXECUTABLE} did not list its tests (${listing_result}):\n${listing_errors}")
    # A failing entry, whatever a second try would do: none of this
    # executable's tests will run.
    string(SUBSTRING "${listing_errors}" 0 2000 shown_errors)
    sorvane_failing_entry("${SORVANE_SUITE_PREFIX}LISTING_FAILED"
        "${SORVANE_SUITE_EXECUTABLE} did not list its tests (${listing_result}), so none of them ran:\n${shown_errors}")
    return()
endif()

# Names never hold these; the comments of parameterised tests may.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "[" "" listing "${listing}")
string(REPLACE "]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites "")
set(suite "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
        set(alone_${suite} "")
    # A suite's name is text, never a truth value: "No" or "Off" is a name.
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
        set(test "${suite}.${CMAKE_MATCH_1}")
        list(FIND SORVANE_SUITE_ALONE "${test}" alone_at)
        if(NOT alone_at EQUAL -1)
            list(APPEND alone_${suite} "${test}")
        else()
            math(EXPR count_${suite} "${count_${suite}} + 1")
        endif()
    endif()
endforeach()

# More tests, earlier: the long suites start first on a machine of few cores.
function(sorvane_suite_entry name suite filter count)
    add_test("${name}" "${SORVANE_SUITE_EXECUTABLE}" "--gtest_filter=${filter}")
    set(SORVANE_SUITE_ENTRIES ${SORVANE_SUITE_ENTRIES} "${name}" PARENT_SCOPE)
    set(limit ${SORVANE_SUITE_TIMEOUT})
    foreach(long IN LISTS SORVANE_SUITE_LONG)
        if(long MATCHES "^${suite}=([0-9]+)$")
            set(limit ${CMAKE_MATCH_1})
        endif()
    endforeach()
    # Each test ends the process, naming itself, once it runs past its own
    # limit; the entry's limit is only the last resort of a process that
    # cannot end itself.
    math(EXPR timeout "${limit} * ${count} + 60")
    set_tests_properties("${name}" PROPERTIES
        ENVIRONMENT "${SORVANE_SUITE_ENVIRONMENT};SORVANE_TEST_HANG_SECONDS=${limit}"
        ENVIRONMENT_MODIFICATION "${unset_modifications}"
        TIMEOUT ${timeout}
        COST ${count})
endfunction()

if(suites STREQUAL "")
    message(WARNING "${SORVANE_SUITE_EXECUTABLE} listed no test")
    sorvane_failing_entry("${SORVANE_SUITE_PREFIX}NO_TESTS_LISTED"
        "${SORVANE_SUITE_EXECUTABLE} listed no test, so none ran")
    return()
endif()

foreach(suite IN LISTS suites)
    if(count_${suite} GREATER 0)
        set(filter "${suite}.*")
        if(NOT alone_${suite} STREQUAL "")
            list(JOIN alone_${suite} ":" others)
            string(APPEND filter "-${others}")
        endif()
        sorvane_suite_entry("${SORVANE_SUITE_PREFIX}${suite}" "${suite}" "${filter}" ${count_${suite}})
    endif()
    foreach(test IN LISTS alone_${suite})
        sorvane_suite_entry("${SORVANE_SUITE_PREFIX}${test}" "${suite}" "${test}" 1)
    endforeach()
endforeach()
