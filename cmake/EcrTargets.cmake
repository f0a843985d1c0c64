# Helpers every folder of the suite uses to declare its targets the same way.

# Our own code builds without warnings.
function(ecr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ECR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 reports -Wrestrict falsely at -O2 for "x" + std::string (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# A program of the program folder: built into it and installed into it.
function(ecr_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  ecr_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION .)
endfunction()

# The body of a program, the module its program file loads from the program
# folder ("lib<name>_body.so"). Under the sanitizers both link their shared
# runtime, so the module uses the one the program file loaded.
function(ecr_program_body name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_body MODULE ${ARG_SOURCES})
  target_link_libraries(${name}_body PRIVATE ${ARG_LIBS})
  ecr_warnings(${name}_body)
  install(TARGETS ${name}_body LIBRARY DESTINATION .)
endfunction()

# A test executable registered with CTest (QT: with a QApplication for widgets). Tests run headless and know where
# the built program folder is through ECR_PROGRAM_FOLDER.
# SHARDS n: a long program of independent process cases runs as n CTest
# tests (name_1 ... name_n), each a share of the cases, side by side.
# COST seconds: about how long it runs, so that a first run of CTest (which
# knows no times of an earlier one) starts the longest tests first.
function(ecr_test name)
  if(NOT ECR_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "TIMEOUT;SHARDS;COST" "SOURCES;LIBS;ENV" ${ARGN})
  if(ARG_QT)
    # Widgets need a QApplication for the whole run.
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/testing/qt_gtest_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ecr_testing Threads::Threads Qt6::Widgets Qt6::Test GTest::gmock GTest::gtest)
  else()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/testing/gtest_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ecr_testing Threads::Threads GTest::gmock GTest::gtest)
  endif()
  # Run by hand, outside CTest, the test still finds these folders (the
  # same for every test, so set on the main alone).
  set_source_files_properties(${CMAKE_SOURCE_DIR}/testing/gtest_main.cpp ${CMAKE_SOURCE_DIR}/testing/qt_gtest_main.cpp
    TARGET_DIRECTORY ${name}
    PROPERTIES COMPILE_DEFINITIONS "ECR_BUILT_PROGRAM_FOLDER=\"${ECR_PROGRAM_FOLDER}\";ECR_BUILT_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"")
  ecr_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;ECR_PROGRAM_FOLDER=${ECR_PROGRAM_FOLDER};ECR_SOURCE_DIR=${CMAKE_SOURCE_DIR};${ARG_ENV}")
  if(ARG_SHARDS)
    set(tests)
    foreach(shard RANGE 1 ${ARG_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}_${shard} COMMAND ${name})
      set_tests_properties(${name}_${shard} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${name}_${shard})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    set(tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_COST)
    set_tests_properties(${tests} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# What a test reads from the program folder while it runs (a program it
# starts, a library it loads, a generated data file it opens) is built before
# it, so that a test program built alone finds all of it. The check waits
# until every folder has declared its targets; a name that is no target is
# an error, unless ECR_ONLY has left its folder out of this build.
function(ecr_test_needs test)
  if(NOT TARGET ${test})
    return()
  endif()
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL ecr_add_test_needs [[${test}]] ${ARGN})")
endfunction()

function(ecr_add_test_needs test)
  foreach(needed IN LISTS ARGN)
    if(TARGET ${needed})
      add_dependencies(${test} ${needed})
    elseif(NOT ECR_ONLY)
      message(FATAL_ERROR "${test} needs ${needed}, which is no target")
    endif()
  endforeach()
endfunction()

# A fuzz entry point (LLVMFuzzerTestOneInput in SOURCE). Its corpus in
# fuzz/corpus/<name>/ beside the source replays as an ordinary test under the
# sanitizers; with ECR_FUZZ (clang, every library built with coverage) it also
# builds as a libFuzzer binary, which its link check refuses when any of our
# libraries it links carries no coverage: a fuzzer that cannot see the code it
# tests only guesses.
function(ecr_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE" "SOURCES;LIBS" ${ARGN})
  get_filename_component(source_dir ${ARG_SOURCE} DIRECTORY)
  if(NOT IS_ABSOLUTE "${source_dir}")
    set(source_dir ${CMAKE_CURRENT_SOURCE_DIR}/${source_dir})
  endif()
  if(ECR_TESTS)
    add_executable(${name}_replay ${ARG_SOURCE} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/testing/fuzz_replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} ecr_testing)
    target_compile_definitions(${name}_replay PRIVATE ECR_OWN_CORPUS="${source_dir}/corpus/${name}")
    ecr_warnings(${name}_replay)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${source_dir}/corpus/${name})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(ECR_FUZZ)
    add_executable(${name}_fuzzer ${ARG_SOURCE} ${ARG_SOURCES})
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzzer PRIVATE ${ARG_LIBS} ecr_testing)
    set_target_properties(${name}_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    # The libraries are known only once every folder has declared its targets.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL ecr_check_fuzz_coverage [[${name}_fuzzer]])")
  endif()
endfunction()

# Our own libraries that target links, directly or through others.
function(ecr_linked_libraries target out)
  set(pending ${target})
  set(seen)
  set(found)
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(libraries ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(library IN LISTS libraries interface)
      if(NOT TARGET ${library} OR library IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${library})
      get_target_property(imported ${library} IMPORTED)
      get_target_property(type ${library} TYPE)
      if(imported OR type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      list(APPEND found ${library})
      list(APPEND pending ${library})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(ecr_check_fuzz_coverage fuzzer)
  ecr_linked_libraries(${fuzzer} libraries)
  set(files $<TARGET_OBJECTS:${fuzzer}>)
  foreach(library IN LISTS libraries)
    list(APPEND files $<TARGET_FILE:${library}>)
  endforeach()
  add_custom_target(${fuzzer}_coverage
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/check_fuzz_coverage ${files}
    COMMENT "Checking that ${fuzzer} links only code with coverage" VERBATIM COMMAND_EXPAND_LISTS)
  add_dependencies(${fuzzer}_coverage ${fuzzer})
  add_dependencies(ecr_fuzzers ${fuzzer}_coverage)
endfunction()

# A Google Benchmark executable (only with ECR_BENCH).
function(ecr_benchmark name)
  if(NOT ECR_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ecr_testing ecr_bench_support Threads::Threads benchmark::benchmark)
  ecr_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# A data file produced at build time: placed in the program folder and installed.
function(ecr_install_generated file relative_destination)
  install(FILES ${file} DESTINATION ${relative_destination})
endfunction()

# The headers that target's users may include, by their paths from the source
# root ("composer/core/bmp_reader.h"). Each folder named is linked into an
# include root of the target's own in the build tree, and that root is all
# the target exports: a target that includes a header of a library it does
# not link finds no such file.
function(ecr_export_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
