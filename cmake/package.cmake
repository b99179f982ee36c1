# The Windows package: a start-here README.txt, the two programs stripped, the built-in gauge's
# images, the sample gauges, configuration and aircraft profiles, the user documentation and the licence, in one zip. Emulator libraries
# (SimConnect.dll, Omnidisp.dll, NuvikPanels.dll) never go in: users have the real ones.
set(NUVIK_DIST_DIR ${CMAKE_BINARY_DIR}/dist CACHE PATH "Folder the package zip is written to")
set(NUVIK_PACKAGE_ZIP ${NUVIK_DIST_DIR}/NuvikFlightSimX-${PROJECT_VERSION}-win64.zip)
set(NUVIK_USER_DOCS installing configuring gauges profiles troubleshooting)
list(TRANSFORM NUVIK_USER_DOCS REPLACE "(.+)" "${CMAKE_SOURCE_DIR}/docs/\\1.md" OUTPUT_VARIABLE user_doc_files)
# The shipped aircraft profiles, beside the program where the add-on looks for them.
file(GLOB sample_profile_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/profiles/*.xml)
set(package_entries
  --exe $<TARGET_FILE:NuvikFlightSimX>=NuvikFlightSimX.exe
  --exe $<TARGET_FILE:NuvikGaugeTool>=NuvikGaugeTool.exe
  --add ${CMAKE_BINARY_DIR}/DebugGauge=DebugGauge
  --add ${NUVIK_SAMPLE_GAUGES}=Gauges
  --add ${CMAKE_SOURCE_DIR}/examples/PluginPages.xml=PluginPages.xml
  --add ${CMAKE_SOURCE_DIR}/examples/TesraProgramming.xml=TesraProgramming.xml
  --add ${CMAKE_SOURCE_DIR}/examples/profiles=Profiles
  --add ${CMAKE_SOURCE_DIR}/LICENSE=LICENSE
  --add ${CMAKE_SOURCE_DIR}/packaging/README.txt=README.txt)
foreach(doc ${user_doc_files})
  get_filename_component(doc_name ${doc} NAME)
  list(APPEND package_entries --add ${doc}=docs/${doc_name})
endforeach()
add_custom_command(OUTPUT ${NUVIK_PACKAGE_ZIP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_package_zip.py --strip ${CMAKE_STRIP}
          --out ${NUVIK_PACKAGE_ZIP} ${package_entries}
  DEPENDS NuvikFlightSimX NuvikGaugeTool nuvik_sample_gauges ${debug_gauge_files}
          ${NUVIK_SAMPLE_GAUGES}/sample-gauge.cab ${CMAKE_SOURCE_DIR}/examples/PluginPages.xml
          ${CMAKE_SOURCE_DIR}/examples/TesraProgramming.xml ${sample_profile_files} ${CMAKE_SOURCE_DIR}/LICENSE
          ${user_doc_files}
          ${CMAKE_SOURCE_DIR}/packaging/README.txt
          ${CMAKE_SOURCE_DIR}/tools/make_package_zip.py
  COMMENT "Packing ${NUVIK_PACKAGE_ZIP}")
add_custom_target(nuvik_package DEPENDS ${NUVIK_PACKAGE_ZIP})

# The package unpacked into a fresh folder of the test prefix and run from there: nothing of the
# build tree may be needed.
set(NUVIK_PACKAGE_TEST_DIR ${CMAKE_BINARY_DIR}/wineprefix/drive_c/NuvikPackageTest)
add_test(NAME package.unpack
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/unpack_package.sh ${NUVIK_PACKAGE_ZIP} ${NUVIK_PACKAGE_TEST_DIR})
set_tests_properties(package.unpack PROPERTIES FIXTURES_SETUP unpacked_package)
add_executable(nuvik_package_tests tests/package/package_test.cpp tests/tool/png_pixels.cpp)
target_include_directories(nuvik_package_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_package_tests PRIVATE nuvik_test_support windowscodecs GTest::gtest_main)
target_compile_definitions(nuvik_package_tests PRIVATE NUVIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
  NUVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NUVIK_PACKAGE_FOLDER="C:\\\\NuvikPackageTest")
add_dependencies(nuvik_package_tests nuvik_package)
nuvik_warnings(nuvik_package_tests)
# -i, -u and -p use the simulator's folders and the instance marker, as the exe tests do.
gtest_discover_tests(nuvik_package_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED unpacked_package RESOURCE_LOCK quit_event TIMEOUT 180)
