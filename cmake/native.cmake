# Native build of the pure core for its tests, under AddressSanitizer and UndefinedBehaviorSanitizer.
set(NUVIK_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
foreach(target nuvik_core nuvik_sim_model gtest gtest_main gmock)
  target_compile_options(${target} PRIVATE ${NUVIK_SANITIZE})
endforeach()
# The fuzz targets link the core and the emulators' scenario readers: with coverage
# instrumentation in them, libFuzzer sees their branches.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(nuvik_core PRIVATE -fsanitize=fuzzer-no-link)
  target_compile_options(nuvik_sim_model PRIVATE -fsanitize=fuzzer-no-link)
endif()

add_executable(nuvik_core_tests ${NUVIK_CORE_TESTS})
target_compile_options(nuvik_core_tests PRIVATE ${NUVIK_SANITIZE})
target_link_options(nuvik_core_tests PRIVATE ${NUVIK_SANITIZE})
target_link_libraries(nuvik_core_tests PRIVATE nuvik_sim_model nuvik_core GTest::gtest_main)
nuvik_warnings(nuvik_core_tests)
gtest_discover_tests(nuvik_core_tests TEST_PREFIX "native." DISCOVERY_MODE PRE_TEST)

# Fuzz targets over outside input, with clang's libFuzzer:
#   nuvik_fuzz_target(NAME SOURCE LIBRARIES...)
# builds fuzz_NAME and adds a test "fuzz.NAME" that replays the seeds in fuzz/corpus/NAME (when
# present) and then runs a bounded number of fresh inputs, so a finding fails the test run.
# Longer runs: scripts/fuzz.sh NAME SECONDS.
function(nuvik_fuzz_target name source)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  add_executable(fuzz_${name} ${source})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${NUVIK_SANITIZE})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${NUVIK_SANITIZE})
  target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  nuvik_warnings(fuzz_${name})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(seeds)
  if(EXISTS ${corpus})
    set(seeds ${corpus})
  endif()
  # libFuzzer writes new inputs into the first folder it is given: a scratch one, never the seeds.
  set(scratch ${CMAKE_BINARY_DIR}/fuzz-test-corpus/${name})
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME fuzz.${name} COMMAND fuzz_${name} -runs=20000 -max_total_time=60 ${scratch} ${seeds})
endfunction()

# --- Cabinet path codec: decoding arbitrary bytes, and the encode-decode round trip ---
nuvik_fuzz_target(cab_path_codec fuzz/cab_path_codec_fuzz.cpp nuvik_core)
# --- end of cabinet path codec ---
# --- the simulator's pages of input events ---
nuvik_fuzz_target(input_event_pages fuzz/input_event_pages_fuzz.cpp nuvik_core)
# --- exe.xml reader and writer ------------------------------------------------------------------
# libxml2 stands in for the system's XML parser in this target only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_package(LibXml2 REQUIRED)
endif()
nuvik_fuzz_target(exe_xml fuzz/exe_xml_fuzz.cpp nuvik_core LibXml2::LibXml2)
# -----------------------------------------------------------------------------------------------
# --- gauge expressions and variables ---
set(NUVIK_GAUGE_EXPRESSION_SOURCES
  src/gauge/expression_tokens.cpp src/gauge/expression.cpp src/gauge/wrap_angle.cpp src/gauge/gauge_variables.cpp
  src/gauge/fsx_expression_tokens.cpp src/gauge/fsx_expression.cpp)
nuvik_fuzz_target(gauge_expression fuzz/gauge_expression_fuzz.cpp nuvik_core)
nuvik_fuzz_target(fsx_expression fuzz/fsx_expression_fuzz.cpp nuvik_core)
# Google Benchmark of the evaluator, built from the sources without the sanitizers; never a test.
# Run: build/native/nuvik_bench_gauge_expressions
find_package(benchmark REQUIRED)
add_executable(nuvik_bench_gauge_expressions bench/gauge_expression_bench.cpp ${NUVIK_GAUGE_EXPRESSION_SOURCES})
target_include_directories(nuvik_bench_gauge_expressions PRIVATE src)
target_link_libraries(nuvik_bench_gauge_expressions PRIVATE benchmark::benchmark)
nuvik_warnings(nuvik_bench_gauge_expressions)
# --- end of gauge expressions and variables ---
# --- gauge document reader and the drawing rules on what it read ---
nuvik_fuzz_target(gauge_document fuzz/gauge_document_fuzz.cpp nuvik_core)
# --- end of gauge document reader ---
# --- gauge text ---
nuvik_fuzz_target(gauge_string fuzz/gauge_string_fuzz.cpp nuvik_core)
# --- end of gauge text ---
# --- PluginPages.xml, TesraProgramming.xml, OptalGuages.xml and scenario files ---
nuvik_fuzz_target(plugin_pages fuzz/plugin_pages_fuzz.cpp nuvik_core)
nuvik_fuzz_target(tesra_programming fuzz/tesra_programming_fuzz.cpp nuvik_core)
nuvik_fuzz_target(gauge_assignments fuzz/gauge_assignments_fuzz.cpp nuvik_core)
nuvik_fuzz_target(scenario fuzz/scenario_fuzz.cpp nuvik_sim_model nuvik_core)
# --- end of PluginPages.xml, TesraProgramming.xml, OptalGuages.xml and scenario files ---
# --- aircraft profiles ---
nuvik_fuzz_target(profile_reader fuzz/profile_reader_fuzz.cpp nuvik_core)
# --- end of aircraft profiles ---
