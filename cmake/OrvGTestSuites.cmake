# Registers one test program's cases with CTest, run by CTest from the
# folder's TEST_INCLUDE_FILES before the tests start (the program must be
# built). Input: ORV_PROGRAM, ORV_WORKDIR, ORV_PREFIX (the program's name),
# ORV_SANITIZED and ORV_SANITIZER_REPORTS (cmake/Orv.cmake).
#
# A process per case cost more than most cases (a sanitizer program takes
# 0.4 s to start), so each suite is one CTest test, "<Suite>", running its
# cases in one process. Two kinds of case stay a test of their own:
#   root     a case whose name holds "AnotherUser": it needs root to act as
#            another user, and is skipped without; `ctest -LE root` leaves
#            those out.
# and the suites' labels come from their names:
#   display  a suite whose name holds "Display": it shows windows on an X
#            server. Where ORV_TEST_DISPLAY is set (scripts/setup test sets
#            it to the virtual X server it starts), these get it as their
#            DISPLAY; the others run without one, because a DISPLAY lets
#            libdbus start a session bus through X, whose memory the leak
#            checker reports. They run one at a time (the X server has one
#            pointer).
# `ctest -L display` runs only those. A case that cannot run where it is
# calls GTEST_SKIP with the reason; the program then ends with 77 unless a
# case failed, and CTest reports the test as skipped, never as passed.
#
# A test's time-out bounds a hang, not how fast a machine is. A suite of
# more than ORV_PART_CASES cases is therefore registered in parts,
# "<Suite>/part1" and on, part k of n running every n-th case from the
# k-th: otherwise a large suite adds its cases up past the time-out on a
# machine loaded to a few times its cores (Table/EveryGameWindow, 91 cases,
# needed over 600 s in the sanitizer build there), and the parts run side
# by side besides.
#
# Beside its suites apart, the program runs whole once, "<program>.whole"
# (label whole): every case in one process, in the order the program
# gives, from the same folder, as a developer runs it. A case that leaves
# something behind (an environment variable, a process-wide singleton, a
# device, a message in the UI thread's queue) fails a later one there and
# nowhere else. Its display suites get the virtual X server as under
# their own tests (the program's main sets DISPLAY suite by suite from
# ORV_TEST_DISPLAY), so a program with display suites holds the server
# while it runs. It passes when no case failed: what was skipped, and
# why, its suites' own tests report. The sanitizer builds leave it out:
# CI runs the programs whole once, in the plain build.
#
# In the sanitizer build (ORV_SANITIZED) any sanitizer report in a test's
# output fails it, whatever the status: the test program's own, and those of
# the programs it starts, whose standard error is the test's. A program
# that stops at a report may not fail its test otherwise (a server double
# that dies is only missed), and a report that does not stop its program
# (a leak in a child, a check built recoverable) would pass unseen.

set(ORV_PART_CASES 24)
# A whole program's time-out: past the sum of its suites on a loaded
# machine, still a hang's bound.
set(ORV_WHOLE_TIMEOUT 1800)

function(orv_register name filter labels)
  add_test("${name}" "${ORV_PROGRAM}" "--gtest_filter=${filter}")
  set(env)
  if(labels MATCHES "display" AND DEFINED ENV{ORV_TEST_DISPLAY})
    list(APPEND env "DISPLAY=$ENV{ORV_TEST_DISPLAY}")
  endif()
  set_tests_properties("${name}" PROPERTIES
    WORKING_DIRECTORY "${ORV_WORKDIR}" SKIP_RETURN_CODE 77 TIMEOUT 600
    LABELS "${labels}" ENVIRONMENT "${env}")
  # One X server serves every display test, and it has one pointer and one
  # keyboard focus: a suite that moves the pointer or raises a window there
  # would reach the windows of another suite running beside it.
  if(labels MATCHES "display")
    set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK x_server)
  endif()
  if(ORV_SANITIZED)
    set_tests_properties("${name}" PROPERTIES FAIL_REGULAR_EXPRESSION
      "${ORV_SANITIZER_REPORTS}")
  endif()
endfunction()

# A function, so that one program's names do not reach the next's.
function(orv_register_program)
  execute_process(COMMAND "${ORV_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${ORV_WORKDIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    # A test that fails and shows why, rather than no tests at all.
    add_test("${ORV_PREFIX}.list" "${ORV_PROGRAM}" --gtest_list_tests)
    set_tests_properties("${ORV_PREFIX}.list" PROPERTIES WORKING_DIRECTORY "${ORV_WORKDIR}")
    return()
  endif()

  # "Suite." lines, each followed by "  Case" lines (with a "  # GetParam()"
  # comment for parameterised ones).
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.[ ]*(#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(own_${suite})
      set(cases_${suite})
    elseif(line MATCHES "^  ([^ ]+)" AND suite)
      set(case "${CMAKE_MATCH_1}")
      if(case MATCHES "AnotherUser")
        list(APPEND own_${suite} "${case}")
      else()
        list(APPEND cases_${suite} "${case}")
      endif()
    endif()
  endforeach()

  set(cases 0)
  set(whole_labels whole)
  foreach(suite IN LISTS suites)
    list(LENGTH own_${suite} own_count)
    list(LENGTH cases_${suite} suite_count)
    math(EXPR cases "${cases} + ${own_count} + ${suite_count}")
    if(suite MATCHES "Display")
      set(whole_labels whole display)
    endif()
  endforeach()
  if(NOT ORV_SANITIZED AND cases GREATER 0)
    set(name "${ORV_PREFIX}.whole")
    add_test("${name}" "${ORV_PROGRAM}")
    set(env ORV_TEST_WHOLE=1)
    if(DEFINED ENV{ORV_TEST_DISPLAY})
      list(APPEND env "ORV_TEST_DISPLAY=$ENV{ORV_TEST_DISPLAY}")
    endif()
    # Its cases stand for its time: started first, the longest runs do
    # not end the stage alone.
    set_tests_properties("${name}" PROPERTIES
      WORKING_DIRECTORY "${ORV_WORKDIR}" TIMEOUT ${ORV_WHOLE_TIMEOUT} LABELS "${whole_labels}"
      ENVIRONMENT "${env}" COST ${cases})
    if(whole_labels MATCHES "display")
      set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK x_server)
    endif()
  endif()

  foreach(suite IN LISTS suites)
    set(labels)
    if(suite MATCHES "Display")
      list(APPEND labels display)
    endif()
    set(root_labels ${labels} root)
    foreach(case IN LISTS own_${suite})
      orv_register("${suite}.${case}" "${suite}.${case}" "${root_labels}")
    endforeach()
    list(LENGTH cases_${suite} count)
    if(count EQUAL 0)
      continue()
    endif()
    if(count LESS_EQUAL ORV_PART_CASES)
      set(filter "${suite}.*")
      if(own_${suite})
        list(TRANSFORM own_${suite} PREPEND "${suite}." OUTPUT_VARIABLE excluded)
        list(JOIN excluded ":" excluded)
        string(APPEND filter "-${excluded}")
      endif()
      orv_register("${suite}" "${filter}" "${labels}")
      continue()
    endif()
    # Cases are dealt out in turn, so that the heavy bodies of a
    # parameterised suite (one body after another, each for every
    # parameter) share the parts evenly.
    math(EXPR parts "(${count} + ${ORV_PART_CASES} - 1) / ${ORV_PART_CASES}")
    math(EXPR last "${count} - 1")
    foreach(part RANGE 1 ${parts})
      set(names)
      math(EXPR first "${part} - 1")
      foreach(i RANGE ${first} ${last} ${parts})
        list(GET cases_${suite} ${i} case)
        list(APPEND names "${suite}.${case}")
      endforeach()
      list(JOIN names ":" filter)
      orv_register("${suite}/part${part}" "${filter}" "${labels}")
    endforeach()
  endforeach()
endfunction()
orv_register_program()
