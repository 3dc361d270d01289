# Labels the test cases of one test program once CTest has discovered them
# (run by CTest from the folder's TEST_INCLUDE_FILES, after the discovery
# script; ORV_TEST_LIST names the variable holding the program's cases).
#
# The labels come from the names, so a test file needs no CMake of its own:
#   display  a suite whose name holds "Display": it shows windows on an X
#            server (its own Xvfb, or the one CI starts)
#   root     a case whose name holds "AnotherUser": it needs root to act as
#            another user, and is skipped without
# `ctest -L display` runs only those, `ctest -LE root` leaves those out. A
# case that cannot run where it is calls GTEST_SKIP with the reason, and
# CTest reports it as skipped with that output, never as passed.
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
endforeach()
