# Native build of the pure core for its tests, under AddressSanitizer and UndefinedBehaviorSanitizer.
set(NUVIK_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
foreach(target nuvik_core nuvik_sim_model gtest gtest_main gmock)
  target_compile_options(${target} PRIVATE ${NUVIK_SANITIZE})
endforeach()

add_executable(nuvik_core_tests ${NUVIK_CORE_TESTS})
target_compile_options(nuvik_core_tests PRIVATE ${NUVIK_SANITIZE})
target_link_options(nuvik_core_tests PRIVATE ${NUVIK_SANITIZE})
target_link_libraries(nuvik_core_tests PRIVATE nuvik_sim_model nuvik_core GTest::gtest_main)
nuvik_warnings(nuvik_core_tests)
gtest_discover_tests(nuvik_core_tests TEST_PREFIX "native." DISCOVERY_MODE PRE_TEST)
