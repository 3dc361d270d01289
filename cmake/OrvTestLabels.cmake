# Labels the test cases of one test program once CTest has discovered them
# (run by CTest from the folder's TEST_INCLUDE_FILES, after the discovery
# script; ORV_TEST_LIST names the variable holding the program's cases).
#
# The labels come from the names, so a test file needs no CMake of its own:
#   display  a suite whose name holds "Display": it shows windows on an X
#            server. Where ORV_TEST_DISPLAY is set (scripts/setup test sets
#            it to the virtual X server it starts), these cases get it as
#            their DISPLAY; the others run without one, because a DISPLAY
#            lets libdbus start a session bus through X, whose memory the
#            leak checker reports.
#   root     a case whose name holds "AnotherUser": it needs root to act as
#            another user, and is skipped without
# `ctest -L display` runs only those, `ctest -LE root` leaves those out. A
# case that cannot run where it is calls GTEST_SKIP with the reason, and
# CTest reports it as skipped with that output, never as passed.
cmake_policy(SET CMP0057 NEW)
foreach(test IN LISTS ${ORV_TEST_LIST})
  set(labels)
  if(test MATCHES "^[^.]*Display[^.]*\\.")
    list(APPEND labels display)
  endif()
  if(test MATCHES "AnotherUser")
    list(APPEND labels root)
  endif()
  set_tests_properties("${test}" PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  if(labels)
    set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
  endif()
  if("display" IN_LIST labels AND DEFINED ENV{ORV_TEST_DISPLAY})
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT "DISPLAY=$ENV{ORV_TEST_DISPLAY}")
  endif()
endforeach()
