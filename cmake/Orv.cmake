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

if(ORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ORV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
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
# for the folders' *.cpp files, each test case registered with CTest.
function(orv_add_gtest name)
  cmake_parse_arguments(T "" "" "FOLDERS;LIBS" ${ARGN})
  orv_glob(srcs ${T_FOLDERS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  orv_system_code(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orv_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES TIMEOUT 300)
endfunction()

# orv_add_fuzzer(<name> SOURCES <file>... LIBS <lib>...)
function(orv_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  orv_system_code(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
