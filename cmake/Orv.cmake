# Build helpers shared by every module, test and benchmark.
#
# Source lists are globbed per folder, so adding a file to a folder needs no
# edit here; CONFIGURE_DEPENDS makes the build notice new files.

# The system's text is GBK: sources are UTF-8 and string literals are
# converted at compile time. clang cannot convert literals to GBK, so the
# fuzzing build (clang only) keeps UTF-8 literals; that changes texts, never
# the memory behaviour the fuzzers look at.
set(ORV_CHARSET_FLAGS -finput-charset=UTF-8)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ORV_CHARSET_FLAGS -fexec-charset=GBK)
endif()

set(ORV_WARNING_FLAGS -Wall -Wextra -Wformat=2 -Werror=format-security)

# Any sanitizer build: ORV_SANITIZE's (AddressSanitizer and UBSan, what CI
# runs) or ORV_TSAN's (ThreadSanitizer).
set(ORV_SANITIZED_BUILD OFF)
if(ORV_SANITIZE OR ORV_TSAN)
  set(ORV_SANITIZED_BUILD ON)
endif()

# The sanitizer and fuzzing builds optimise a little and keep line tables
# only: compiling with ASan and UBSan at -O2 -g takes twice as long, and
# their reports still name every file and line.
if(ORV_SANITIZED_BUILD OR ORV_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-O1 -gline-tables-only)
  else()
    add_compile_options(-O1 -g1)
  endif()
endif()

if(ORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ORV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Undefined behaviour ends the fuzzer where it happens, as it ends a test
# of the sanitizer build: a recoverable report would scroll past, the run
# would pass, and no input would be kept for it (libFuzzer writes one only
# when the process dies).
if(ORV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# What the sanitizers write when they report (a CTest
# FAIL_REGULAR_EXPRESSION): the tests of the sanitizer build and the
# fuzzers fail on any of it in their output, whatever their status.
set(ORV_SANITIZER_REPORTS
    "runtime error: ;ERROR: AddressSanitizer;ERROR: LeakSanitizer;SUMMARY: UndefinedBehaviorSanitizer;WARNING: ThreadSanitizer")

# Programs of the sanitizer build are linked at a fixed address: as
# position-independent executables they carry a million relocations (the
# sanitizers' records of every global and every check), which the loader
# applies in every test process before main (a third more page faults),
# and each test suite is a process of its own.
if(ORV_SANITIZE)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# lld links the large test programs and the fuzzers several times faster
# than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ORV_HAVE_LLD)
if(ORV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Flags for the system's own code (and its tests): GBK literals, warnings.
function(orv_system_code target)
  target_compile_options(${target} PRIVATE ${ORV_CHARSET_FLAGS} ${ORV_WARNING_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# orv_glob(<var> <folder>...): the .cpp files directly in each folder.
function(orv_glob var)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# orv_add_gtest(<name> FOLDERS <folder>... LIBS <lib>...): one test program
# for the folders' *.cpp files, its suites registered with CTest when CTest
# starts (cmake/OrvGTestSuites.cmake).
function(orv_add_gtest name)
  cmake_parse_arguments(T "" "" "FOLDERS;LIBS" ${ARGN})
  orv_glob(srcs ${T_FOLDERS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  orv_system_code(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orv_test_support orv_test_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  file(GENERATE OUTPUT ${script} CONTENT
"set(ORV_PROGRAM \"$<TARGET_FILE:${name}>\")
set(ORV_WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(ORV_PREFIX ${name})
set(ORV_SANITIZED \"${ORV_SANITIZED_BUILD}\")
set(ORV_SANITIZER_REPORTS \"${ORV_SANITIZER_REPORTS}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/OrvGTestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# orv_add_fuzzer(<name> SOURCES <file>... LIBS <lib>...)
function(orv_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  orv_system_code(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# orv_module_version(<target> [VERSION a.b.c.d] [INTERNAL_NAME text]
#                    [PRODUCT_NAME text] [COMMENTS text])
# Writes the module's version into an ELF note of the target (name "ORV",
# type 1: four u16 words a, b, c, d, then InternalName, ProductName and
# Comments, each NUL-terminated), where ORV_GetModuleVersion finds it.
# VERSION defaults to the project version, INTERNAL_NAME to the target name,
# PRODUCT_NAME to the project name; texts are plain ASCII.
function(orv_module_version target)
  cmake_parse_arguments(V "" "VERSION;INTERNAL_NAME;PRODUCT_NAME;COMMENTS" "" ${ARGN})
  if(NOT V_VERSION)
    set(V_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT DEFINED V_INTERNAL_NAME)
    set(V_INTERNAL_NAME ${target})
  endif()
  if(NOT DEFINED V_PRODUCT_NAME)
    set(V_PRODUCT_NAME ${PROJECT_NAME})
  endif()
  string(REPLACE "." ";" words "${V_VERSION}")
  list(LENGTH words count)
  while(count LESS 4)
    list(APPEND words 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(SUBLIST words 0 4 words)
  list(JOIN words ", " shorts)
  set(texts)
  foreach(text IN ITEMS "${V_INTERNAL_NAME}" "${V_PRODUCT_NAME}" "${V_COMMENTS}")
    if(NOT text MATCHES "^[ -~]*$" OR text MATCHES "[\"\\\\]")
      message(FATAL_ERROR "orv_module_version: '${text}' must be plain ASCII without quotes or backslashes")
    endif()
    string(APPEND texts "    \".asciz \\\"${text}\\\"\\n\"\n")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT
"// Generated by orv_module_version: the version note of ${target}.
__asm__(
    \".pushsection .note.orv.version, \\\"a\\\", @note\\n\"
    \".balign 4\\n\"
    \".long 4\\n\"
    \".long 2f - 1f\\n\"
    \".long 1\\n\"
    \".asciz \\\"ORV\\\"\\n\"
    \"1:\\n\"
    \".short ${shorts}\\n\"
${texts}    \"2:\\n\"
    \".balign 4\\n\"
    \".popsection\\n\");
")
  target_sources(${target} PRIVATE ${source})
endfunction()
