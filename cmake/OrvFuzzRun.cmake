# Runs one libFuzzer target as a test (cmake -D<var>=<value>... -P OrvFuzzRun.cmake).
#
#   FUZZER  the fuzzer program       WHAT   what it reads (its corpus name)
#   SEEDS   its seed folder in the source tree (may be missing)
#   OUT     the build's fuzz folder: corpora and crash inputs go below it
#   RUNS    inputs made by mutation  SEED   the mutation seed
#
# By default the run is fixed: every seed input, then RUNS inputs mutated
# from SEED, starting from an emptied scratch corpus (OUT/corpus/ci/WHAT),
# so a commit gives the same answer on any machine at any speed. What
# steers the mutations is kept the same from run to run: the seeds are
# handed over by name in sorted order (the order a folder lists its files
# in differs between file systems), the scratch corpus is not reread on a
# timer, and addresses are not randomised (a hash of a pointer changes the
# coverage otherwise).
#
# With ORV_FUZZ_SECONDS set in the environment the run hunts instead: a
# random seed for that many seconds, from the seeds and from what earlier
# hunts kept in OUT/corpus/hunt/WHAT.
#
# New inputs never go to the seed folder. A crash input goes to
# OUT/crashes/ci/WHAT (emptied before each fixed run) or
# OUT/crashes/hunt/WHAT (kept), and its path is printed.
cmake_minimum_required(VERSION 3.25)
foreach(var FUZZER WHAT SEEDS OUT RUNS SEED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "OrvFuzzRun: ${var} is not set")
  endif()
endforeach()

if(DEFINED ENV{ORV_FUZZ_SECONDS} AND NOT "$ENV{ORV_FUZZ_SECONDS}" STREQUAL "")
  set(mode hunt)
else()
  set(mode ci)
endif()
set(work ${OUT}/corpus/${mode}/${WHAT})
set(crashes ${OUT}/crashes/${mode}/${WHAT})
if(mode STREQUAL "ci")
  file(REMOVE_RECURSE ${work} ${crashes})
endif()
file(MAKE_DIRECTORY ${work} ${crashes})
file(GLOB before ${crashes}/*)
set(args -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=${crashes}/)

if(mode STREQUAL "hunt")
  list(APPEND args -max_total_time=$ENV{ORV_FUZZ_SECONDS} ${work})
  if(IS_DIRECTORY ${SEEDS})
    list(APPEND args ${SEEDS})
  endif()
else()
  set(seeds)
  if(IS_DIRECTORY ${SEEDS})
    file(GLOB seeds LIST_DIRECTORIES false ${SEEDS}/*)
    list(SORT seeds)
  endif()
  list(LENGTH seeds count)
  # libFuzzer counts the seed inputs among its runs.
  math(EXPR runs "${count} + ${RUNS}")
  list(APPEND args -seed=${SEED} -runs=${runs} -reload=0)
  if(count GREATER 0)
    foreach(file IN LISTS seeds)
      if(file MATCHES ",")
        message(FATAL_ERROR "OrvFuzzRun: a seed's name holds a comma: ${file}")
      endif()
    endforeach()
    list(JOIN seeds "," joined)
    file(WRITE ${work}.seeds "${joined}")
    list(APPEND args -seed_inputs=@${work}.seeds)
  endif()
  list(APPEND args ${work})
endif()

# Undefined behaviour ends the run with its stack (the build makes it fatal
# as well), so that libFuzzer keeps the input; the caller's options follow
# and win.
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1:$ENV{UBSAN_OPTIONS}")

set(launch)
if(mode STREQUAL "ci")
  execute_process(COMMAND setarch -R true RESULT_VARIABLE no_aslr OUTPUT_QUIET ERROR_QUIET)
  if(no_aslr EQUAL 0)
    set(launch setarch -R)
  else()
    message(WARNING "setarch -R does not work here: addresses stay random, and the run may differ from others")
  endif()
endif()
execute_process(COMMAND ${launch} ${FUZZER} ${args} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(GLOB after ${crashes}/*)
  set(found)
  foreach(file IN LISTS after)
    if(NOT file IN_LIST before)
      list(APPEND found ${file})
    endif()
  endforeach()
  list(JOIN found "\n  " found)
  message(FATAL_ERROR "${WHAT}: the fuzzer stopped (${rc}); what it wrote:\n  ${found}\n"
                      "Once the fault is mended, keep the input as a regression seed in "
                      "tests/fuzz/corpus/${WHAT}/.")
endif()
