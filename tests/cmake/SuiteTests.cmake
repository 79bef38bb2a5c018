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

execute_process(
    COMMAND env ${SORVANE_SUITE_ENVIRONMENT} "${SORVANE_SUITE_EXECUTABLE}" --gtest_list_tests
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
    elseif(line MATCHES "^  ([^ ]+)" AND suite)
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
        TIMEOUT ${timeout}
        COST ${count})
endfunction()

if(NOT suites)
    message(WARNING "${SORVANE_SUITE_EXECUTABLE} listed no test")
    sorvane_failing_entry("${SORVANE_SUITE_PREFIX}NO_TESTS_LISTED"
        "${SORVANE_SUITE_EXECUTABLE} listed no test, so none ran")
    return()
endif()

foreach(suite IN LISTS suites)
    if(count_${suite} GREATER 0)
        set(filter "${suite}.*")
        if(alone_${suite})
            list(JOIN alone_${suite} ":" others)
            string(APPEND filter "-${others}")
        endif()
        sorvane_suite_entry("${SORVANE_SUITE_PREFIX}${suite}" "${suite}" "${filter}" ${count_${suite}})
    endif()
    foreach(test IN LISTS alone_${suite})
        sorvane_suite_entry("${SORVANE_SUITE_PREFIX}${test}" "${suite}" "${test}" 1)
    endforeach()
endforeach()
