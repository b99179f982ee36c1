# Windows build: the product, the emulator's libraries and the tests that run under Wine.
set(NUVIK_WIN_LIBS ole32 oleaut32 uuid user32 gdi32 shell32 shlwapi advapi32)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

# Everything of the product but its entry point, so tests link the same code.
add_library(nuvik_win STATIC
  src/host/trace_log.cpp
  src/host/simconnect_binding.cpp
  src/host/simconnect_context.cpp
  src/host/sim_connect.cpp
  src/host/profile_action_sender.cpp
  src/installer/command_line.cpp
  src/support/simulator_folders.cpp
  src/support/our_thread.cpp
  src/installer/plugin_installer.cpp
  src/panels/hid_table.cpp
  src/panels/panel_provider.cpp
  src/panels/panel_ids.cpp
  src/panels/panel_device.cpp
  src/panels/panel_class.cpp
  src/panels/profile_bindings.cpp
  src/panels/radio_panel.cpp
  src/panels/multi_panel.cpp
  src/panels/backlit_panel.cpp
  src/panels/switch_panel.cpp
  src/gauge/soft_button_labels.cpp
  src/gauge/gdi_text_rasterizer.cpp
  src/gauge/gauge_image.cpp
  src/gauge/gauge_loader.cpp
  src/gauge/gauge_renderer.cpp
  src/plugin/nuvik_flight_plugin.cpp
  src/plugin/display_devices.cpp
  src/plugin/gauge_assignments.cpp
  src/plugin/page_setup.cpp
  src/plugin/aircraft_profiles.cpp
  src/plugin/folder_watch.cpp
  src/plugin/profile_folders.cpp
  src/plugin/profile_library.cpp
)
target_include_directories(nuvik_win PUBLIC src)
target_link_libraries(nuvik_win PUBLIC nuvik_core ${NUVIK_WIN_LIBS})
nuvik_warnings(nuvik_win)

add_executable(NuvikFlightSimX WIN32 src/app/main.cpp)
target_link_options(NuvikFlightSimX PRIVATE -municode)
target_link_libraries(NuvikFlightSimX PRIVATE nuvik_win)
nuvik_warnings(NuvikFlightSimX)

# The gauge tool for gauge authors: the add-on's gauge engine in a console program.
add_executable(NuvikGaugeTool src/gauge_tool/gauge_tool_main.cpp src/gauge_tool/png_file.cpp)
target_link_options(NuvikGaugeTool PRIVATE -municode)
target_link_libraries(NuvikGaugeTool PRIVATE nuvik_win windowscodecs)
nuvik_warnings(NuvikGaugeTool)

# The built-in gauge's images, drawn by our script into the DebugGauge folder beside the
# executables; and the sample gauges with art of their own (never the built-in gauge's, which
# tells users a gauge could not be read) where each format looks for its images.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(NUVIK_DEBUG_GAUGE_IMAGES Airspeed_Background.bmp Airspeed_TAS.bmp Airspeed_INHG.bmp Airspeed_Needle.bmp
  Airspeed_Knob.bmp)
list(TRANSFORM NUVIK_DEBUG_GAUGE_IMAGES PREPEND ${CMAKE_BINARY_DIR}/DebugGauge/ OUTPUT_VARIABLE debug_gauge_files)
add_custom_command(OUTPUT ${debug_gauge_files}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_debug_gauge_art.py ${CMAKE_BINARY_DIR}/DebugGauge
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_debug_gauge_art.py
  COMMENT "Drawing the built-in gauge's images")
set(sample_art_script ${CMAKE_SOURCE_DIR}/tools/make_sample_gauge_art.py)
set(sample_art_depends ${sample_art_script} ${CMAKE_SOURCE_DIR}/tools/make_debug_gauge_art.py)
set(example_files)
foreach(example older:1024 newer:.)
  string(REPLACE ":" ";" parts ${example})
  list(GET parts 0 format)
  list(GET parts 1 images)
  set(folder ${CMAKE_BINARY_DIR}/examples/airspeed-${format})
  set(source ${CMAKE_SOURCE_DIR}/examples/gauges/airspeed-${format}/Airspeed.xml)
  add_custom_command(OUTPUT ${folder}/Airspeed.xml
    COMMAND ${Python3_EXECUTABLE} ${sample_art_script} airspeed ${folder}/${images}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/Airspeed.xml
    DEPENDS ${source} ${sample_art_depends}
    COMMENT "Drawing the sample airspeed's images (${format} format)")
  list(APPEND example_files ${folder}/Airspeed.xml)
endforeach()
# The sample switch in the simulator's dialect, with its own art beside it.
set(switch_folder ${CMAKE_BINARY_DIR}/examples/avionics-switch)
set(switch_source ${CMAKE_SOURCE_DIR}/examples/gauges/avionics-switch/Switch.xml)
add_custom_command(OUTPUT ${switch_folder}/Switch.xml
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_switch_gauge_art.py ${switch_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${switch_source} ${switch_folder}/Switch.xml
  DEPENDS ${switch_source} ${CMAKE_SOURCE_DIR}/tools/make_switch_gauge_art.py ${CMAKE_SOURCE_DIR}/tools/make_debug_gauge_art.py
  COMMENT "Drawing the sample switch's images")
list(APPEND example_files ${switch_folder}/Switch.xml)
# The tool tests' gauges in the simulator's dialect, each with the same art in the folder it is
# meant to be found in.
foreach(gauge airspeed-older:640 airspeed-newer:. mode-selector:1024 clock-on-size:.)
  string(REPLACE ":" ";" parts ${gauge})
  list(GET parts 0 name)
  list(GET parts 1 images)
  set(folder ${CMAKE_BINARY_DIR}/fsx-gauges/${name})
  set(source ${CMAKE_SOURCE_DIR}/tests/tool/fixtures/fsx/${name}.xml)
  add_custom_command(OUTPUT ${folder}/${name}.xml
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${images}
    COMMAND ${CMAKE_COMMAND} -E copy ${debug_gauge_files} ${folder}/${images}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/${name}.xml
    DEPENDS ${source} ${debug_gauge_files})
  list(APPEND example_files ${folder}/${name}.xml)
endforeach()
# Our instruments that show how the simulator's dialect turns, nests and masks an image, each with
# art of its own (drawn by the script named last) in the folder it is meant to be found in.
foreach(gauge exhaust-temperature:.:make_turning_gauge_art flaps-older:1024:make_turning_gauge_art
              compass-card:.:make_turning_gauge_art fuel-quantity:.:make_turning_gauge_art
              course-card:.:make_card_and_tape_art altitude-tape:1024:make_card_and_tape_art)
  string(REPLACE ":" ";" parts ${gauge})
  list(GET parts 0 name)
  list(GET parts 1 images)
  list(GET parts 2 script)
  set(script ${CMAKE_SOURCE_DIR}/tools/${script}.py)
  set(folder ${CMAKE_BINARY_DIR}/fsx-gauges/${name})
  set(source ${CMAKE_SOURCE_DIR}/tests/tool/fixtures/fsx/${name}.xml)
  add_custom_command(OUTPUT ${folder}/${name}.xml
    COMMAND ${Python3_EXECUTABLE} ${script} ${name} ${folder}/${images}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/${name}.xml
    DEPENDS ${source} ${script} ${sample_art_depends}
    COMMENT "Drawing the images of the ${name} gauge")
  list(APPEND example_files ${folder}/${name}.xml)
endforeach()
# The sample ground-speed readout in the simulator's dialect, with its own art beside it.
set(folder ${CMAKE_BINARY_DIR}/examples/ground-speed-fsx)
set(source ${CMAKE_SOURCE_DIR}/examples/gauges/ground-speed-fsx/GroundSpeed.xml)
# Emptied first: build trees of before hold the built-in gauge's art here.
add_custom_command(OUTPUT ${folder}/GroundSpeed.xml
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
  COMMAND ${Python3_EXECUTABLE} ${sample_art_script} ground-speed ${folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/GroundSpeed.xml
  DEPENDS ${source} ${sample_art_depends}
  COMMENT "Drawing the sample ground-speed readout's images")
list(APPEND example_files ${folder}/GroundSpeed.xml)
add_custom_target(nuvik_gauge_art ALL DEPENDS ${debug_gauge_files} ${example_files})

# The emulated simulator: in-process for tests, and as SimConnect.dll for the real executable.
add_library(nuvik_sim_emulator STATIC emulator/simulator/simconnect_emulator_table.cpp)
target_link_libraries(nuvik_sim_emulator PUBLIC nuvik_sim_model nuvik_core)
nuvik_warnings(nuvik_sim_emulator)

# The files the three stand-in DLLs write: snapshots and records.
add_library(nuvik_stand_in_files STATIC emulator/snapshot/snapshot_file.cpp emulator/stand_in_files.cpp)
target_include_directories(nuvik_stand_in_files PUBLIC ${CMAKE_SOURCE_DIR})
nuvik_warnings(nuvik_stand_in_files)

add_library(SimConnectEmulator SHARED emulator/simulator/simconnect_dll.cpp)
set_target_properties(SimConnectEmulator PROPERTIES PREFIX "" OUTPUT_NAME SimConnect)
target_link_libraries(SimConnectEmulator PRIVATE nuvik_sim_emulator nuvik_stand_in_files)
nuvik_warnings(SimConnectEmulator)

# The virtual HID panels (tests and demo only).
add_library(nuvik_virtual_panels STATIC emulator/panels/virtual_panels.cpp emulator/panels/radio_display_text.cpp
  emulator/panels/multi_display_text.cpp emulator/panels/switch_lamp_text.cpp emulator/panels/backlit_lamp_text.cpp)
target_include_directories(nuvik_virtual_panels PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_virtual_panels PUBLIC nuvik_win)
nuvik_warnings(nuvik_virtual_panels)

# The virtual panels as the panel provider the real executable loads (NuvikPanels.dll).
add_library(NuvikPanelsEmulator SHARED emulator/panels/nuvik_panels_dll.cpp emulator/panels/panel_snapshot.cpp)
set_target_properties(NuvikPanelsEmulator PROPERTIES PREFIX "" OUTPUT_NAME NuvikPanels)
target_link_libraries(NuvikPanelsEmulator PRIVATE nuvik_virtual_panels nuvik_sim_model nuvik_stand_in_files)
nuvik_warnings(NuvikPanelsEmulator)

# Tests run through Wine in the build tree's own prefix (see cmake/wine-run.sh.in).
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
add_test(NAME runner.OutputComesBackWhileWineHelpersStillRun
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/support/runner_output_test.sh ${CMAKE_BINARY_DIR}/wine-run.sh)
add_test(NAME runner.TestScriptShowsOnlyFailedTests
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/support/runner_output_test.sh --filter ${CMAKE_SOURCE_DIR}/scripts/test-output.sh)

# The test programs' own watchdog, on a program that gets stuck on purpose.
add_executable(nuvik_watchdog_probe tests/support/watchdog_probe.cpp tests/support/process_watchdog.cpp
  tests/support/thread_dump.cpp)
target_include_directories(nuvik_watchdog_probe PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(nuvik_watchdog_probe PRIVATE -municode)
nuvik_warnings(nuvik_watchdog_probe)
add_test(NAME runner.AStuckTestProgramEndsWithItsReasonAndStacks
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/support/watchdog_probe_test.sh ${CMAKE_BINARY_DIR}/wine-run.sh
          ${CMAKE_BINARY_DIR}/nuvik_watchdog_probe.exe)

add_executable(nuvik_core_tests_win ${NUVIK_CORE_TESTS})
target_link_libraries(nuvik_core_tests_win PRIVATE nuvik_sim_model nuvik_core GTest::gtest_main)
nuvik_warnings(nuvik_core_tests_win)
gtest_discover_tests(nuvik_core_tests_win TEST_PREFIX "win." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

add_library(nuvik_test_support STATIC tests/support/trace_capture.cpp tests/support/message_boxes.cpp)
target_include_directories(nuvik_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_test_support PUBLIC nuvik_win GTest::gtest)
nuvik_warnings(nuvik_test_support)

add_executable(nuvik_integration_tests
  tests/integration/trace_log_test.cpp
  tests/integration/simconnect_binding_test.cpp
  tests/integration/simconnect_context_test.cpp
  tests/integration/run_loop_test.cpp
  tests/integration/plugin_test.cpp
  tests/integration/aircraft_profiles_test.cpp
  tests/support/temp_folder.cpp
  tests/integration/simulator_folders_test.cpp
  tests/integration/radio_panel_test.cpp
  tests/integration/radio_panel_profile_test.cpp
  tests/integration/multi_panel_test.cpp
  tests/integration/multi_panel_profile_test.cpp
  tests/integration/backlit_panel_test.cpp
  tests/integration/switch_panel_test.cpp
  tests/integration/switch_panel_profile_test.cpp
  tests/integration/backlit_panel_profile_test.cpp
  tests/integration/panels_stress_test.cpp
  tests/integration/gauge_image_test.cpp
  tests/integration/gauge_loader_test.cpp
  tests/integration/gauge_renderer_test.cpp
  tests/integration/gdi_text_rasterizer_test.cpp
  tests/support/panel_chain.cpp
  tests/support/process_watchdog.cpp
  tests/support/thread_dump.cpp
  tests/support/thread_stack_use.cpp
)
target_link_libraries(nuvik_integration_tests PRIVATE nuvik_test_support nuvik_sim_emulator nuvik_virtual_panels
  GTest::gtest_main)
# The radio panel's profile tests fly the shipped sample profiles.
target_compile_definitions(nuvik_integration_tests PRIVATE NUVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
nuvik_warnings(nuvik_integration_tests)
# The run loop claims the process-wide quit event: those tests must not overlap.
gtest_discover_tests(nuvik_integration_tests TEST_PREFIX "win." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES RESOURCE_LOCK quit_event)

add_executable(nuvik_exe_tests tests/exe/exe_test.cpp tests/exe/process_runner.cpp)
target_link_libraries(nuvik_exe_tests PRIVATE nuvik_test_support GTest::gtest_main)
nuvik_warnings(nuvik_exe_tests)
add_dependencies(nuvik_exe_tests NuvikFlightSimX SimConnectEmulator)
target_compile_definitions(nuvik_exe_tests PRIVATE
  NUVIK_BUILD_DIR="${CMAKE_BINARY_DIR}")
gtest_discover_tests(nuvik_exe_tests TEST_PREFIX "exe." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES RESOURCE_LOCK quit_event TIMEOUT 120)

# The gauge tool run as authors run it, its frames compared with reviewed ones.
add_executable(nuvik_gauge_tool_tests tests/tool/gauge_tool_test.cpp tests/tool/png_pixels.cpp)
target_include_directories(nuvik_gauge_tool_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_gauge_tool_tests PRIVATE GTest::gtest_main ole32 windowscodecs)
nuvik_warnings(nuvik_gauge_tool_tests)
add_dependencies(nuvik_gauge_tool_tests NuvikGaugeTool nuvik_gauge_art)
target_compile_definitions(nuvik_gauge_tool_tests PRIVATE
  NUVIK_BUILD_DIR="${CMAKE_BINARY_DIR}" NUVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(nuvik_gauge_tool_tests TEST_PREFIX "tool." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 300)

# Benchmarks of Windows-side paths under Wine (scripts/bench.sh runs them).
add_executable(nuvik_bench_radio bench/radio_panel_bench.cpp)
target_include_directories(nuvik_bench_radio PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_bench_radio PRIVATE nuvik_virtual_panels nuvik_sim_emulator)
nuvik_warnings(nuvik_bench_radio)
add_executable(nuvik_bench_panels bench/panels_bench.cpp tests/support/thread_stack_use.cpp)
target_include_directories(nuvik_bench_panels PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_bench_panels PRIVATE nuvik_virtual_panels nuvik_sim_emulator)
nuvik_warnings(nuvik_bench_panels)
add_executable(nuvik_bench_gauge_render bench/gauge_render_bench.cpp)
target_include_directories(nuvik_bench_gauge_render PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_bench_gauge_render PRIVATE nuvik_win)
add_dependencies(nuvik_bench_gauge_render nuvik_gauge_art)
nuvik_warnings(nuvik_bench_gauge_render)

# --- XML documents and cabinet extraction (support) ---
target_sources(nuvik_win PRIVATE
  src/support/sax_handlers.cpp
  src/support/xml_loader.cpp
  src/support/xml_document.cpp
  src/support/cab_extractor.cpp
  src/support/cab_output_file.cpp
)
# The tests' cabinets: made by gcab on the Linux side before the tests run (a CTest fixture).
find_program(NUVIK_GCAB gcab REQUIRED)
set(NUVIK_CAB_FIXTURES ${CMAKE_BINARY_DIR}/cab-fixtures)
add_test(NAME cab_fixtures
  COMMAND ${CMAKE_COMMAND} -E env GCAB=${NUVIK_GCAB}
          bash ${CMAKE_SOURCE_DIR}/tests/support/make_cabinets.sh ${NUVIK_CAB_FIXTURES}
               ${CMAKE_BINARY_DIR}/examples/airspeed-older)
set_tests_properties(cab_fixtures PROPERTIES FIXTURES_SETUP cabinets)

add_executable(nuvik_support_tests
  tests/integration/xml_loader_test.cpp
  tests/integration/gauge_assignments_test.cpp
  tests/integration/xml_document_test.cpp
  tests/integration/cab_extractor_test.cpp
  tests/support/cabinet_writer.cpp
  tests/support/temp_folder.cpp
)
target_link_libraries(nuvik_support_tests PRIVATE nuvik_test_support GTest::gtest_main)
# A cabinet library that fails without announcing the end of the file it was writing.
add_library(NuvikFdiStandIn SHARED tests/support/fdi_stand_in.cpp)
set_target_properties(NuvikFdiStandIn PROPERTIES PREFIX "")
nuvik_warnings(NuvikFdiStandIn)
add_dependencies(nuvik_support_tests NuvikFdiStandIn)
target_compile_definitions(nuvik_support_tests PRIVATE NUVIK_CAB_FIXTURES="${NUVIK_CAB_FIXTURES}"
                           NUVIK_FDI_STAND_IN="$<TARGET_FILE:NuvikFdiStandIn>")
nuvik_warnings(nuvik_support_tests)
gtest_discover_tests(nuvik_support_tests TEST_PREFIX "win." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED cabinets)
# --- end of XML documents and cabinet extraction ---

# --- Installer registration files, status report and display library loader -----------------
target_sources(nuvik_win PRIVATE
  src/installer/registration_files.cpp
  src/support/file_io.cpp
  src/installer/exe_xml_backup_files.cpp
  src/installer/exe_xml_system_parser.cpp
  src/installer/status_report.cpp
  src/display/omnidisp_loader.cpp
)

# The display-device emulator: in-process for tests, and as Omnidisp.dll for the real executable;
# and a tiny service standing in for the library's.
add_library(nuvik_display_emulator STATIC
  emulator/display/emulated_displays.cpp
  emulator/display/omnidisp_emulator_table.cpp
  emulator/display/display_png.cpp
  emulator/display/display_scenario_player.cpp
  emulator/display/display_snapshot.cpp
  src/gauge_tool/png_file.cpp
)
target_include_directories(nuvik_display_emulator PUBLIC ${CMAKE_SOURCE_DIR} src)
target_link_libraries(nuvik_display_emulator PUBLIC nuvik_sim_model nuvik_stand_in_files ole32 windowscodecs)
nuvik_warnings(nuvik_display_emulator)

add_library(OmnidispEmulator SHARED emulator/display/omnidisp_dll.cpp)
set_target_properties(OmnidispEmulator PROPERTIES PREFIX "" OUTPUT_NAME Omnidisp)
target_link_libraries(OmnidispEmulator PRIVATE nuvik_display_emulator)
nuvik_warnings(OmnidispEmulator)

add_executable(nuvik_test_service tests/support/test_service.cpp)
target_link_options(nuvik_test_service PRIVATE -municode)
target_link_libraries(nuvik_test_service PRIVATE advapi32)
nuvik_warnings(nuvik_test_service)

target_sources(nuvik_integration_tests PRIVATE tests/integration/display_library_test.cpp
  tests/support/display_service.cpp tests/integration/panel_provider_test.cpp
  tests/integration/display_snapshot_test.cpp)
target_sources(nuvik_integration_tests PRIVATE tests/integration/display_emulator_test.cpp
  tests/integration/display_dll_test.cpp tests/tool/png_pixels.cpp
  tests/integration/display_devices_test.cpp)
target_link_libraries(nuvik_integration_tests PRIVATE nuvik_display_emulator windowscodecs)
add_dependencies(nuvik_integration_tests OmnidispEmulator SimConnectEmulator NuvikPanelsEmulator nuvik_test_service)
target_sources(nuvik_exe_tests PRIVATE tests/exe/registration_test.cpp tests/support/display_service.cpp
  tests/exe/display_run_test.cpp tests/exe/panel_run_test.cpp)
target_sources(nuvik_support_tests PRIVATE tests/integration/exe_xml_rewrite_test.cpp)
add_dependencies(nuvik_exe_tests OmnidispEmulator NuvikPanelsEmulator nuvik_test_service)
# -----------------------------------------------------------------------------------------------

# --- gauge expressions and variables ---
target_sources(nuvik_win PRIVATE src/gauge/gauge_simconnect.cpp)
target_sources(nuvik_integration_tests PRIVATE tests/integration/gauge_simconnect_test.cpp)
target_sources(nuvik_integration_tests PRIVATE tests/integration/profile_action_sender_test.cpp)
target_sources(nuvik_integration_tests PRIVATE tests/integration/profile_bindings_test.cpp)
# --- end of gauge expressions and variables ---

# --- text pages of the joystick's display ---
target_sources(nuvik_win PRIVATE
  src/pages/text/page_talvo_base.cpp
  src/pages/text/page_talvo_com.cpp
  src/pages/text/page_talvo_adf.cpp
  src/pages/text/page_talvo_dme.cpp
  src/pages/text/page_talvo_xpndr.cpp
  src/pages/text/page_talvo_autopilot.cpp
  src/pages/text/page_talvo_vorhdg.cpp
  src/pages/text/talvo_page_factory.cpp
)
target_sources(nuvik_integration_tests PRIVATE tests/integration/text_pages_test.cpp)
# --- end of text pages ---

# --- text display under load ---
target_sources(nuvik_integration_tests PRIVATE tests/integration/text_display_stress_test.cpp)
add_executable(nuvik_bench_text_pages bench/text_pages_bench.cpp)
target_include_directories(nuvik_bench_text_pages PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_bench_text_pages PRIVATE nuvik_display_emulator nuvik_sim_emulator nuvik_win)
nuvik_warnings(nuvik_bench_text_pages)
# --- end of text display under load ---

# --- gauge packages and folders ---
target_sources(nuvik_win PRIVATE src/pages/gauge/gauge_package.cpp src/pages/gauge/folder_tree.cpp)
target_sources(nuvik_support_tests PRIVATE tests/integration/gauge_package_test.cpp)
add_dependencies(nuvik_support_tests nuvik_gauge_art)  # the sample gauge packed by the cabinet fixture
# --- end of gauge packages and folders ---

# --- gauge page ---
target_sources(nuvik_win PRIVATE
  src/pages/gauge/gauge_frame_buffer.cpp
  src/pages/gauge/page_optal_gauge.cpp
)
target_sources(nuvik_integration_tests PRIVATE tests/integration/gauge_page_test.cpp)
add_dependencies(nuvik_integration_tests nuvik_gauge_art)
target_compile_definitions(nuvik_integration_tests PRIVATE NUVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# --- end of gauge page ---

# --- sample configuration with gauge pages ---
# The sample gauges where examples/PluginPages.xml looks for them, in the Gauges folder beside
# the program: the newer-format gauge, the switch and the ground-speed readout as their folders,
# the older-format one packed by gcab.
set(NUVIK_SAMPLE_GAUGES ${CMAKE_BINARY_DIR}/Gauges)
set(sample_cab_files Airspeed.xml ${NUVIK_DEBUG_GAUGE_IMAGES})
list(TRANSFORM sample_cab_files PREPEND 1024/ REGEX "\\.bmp$")
add_custom_command(OUTPUT ${NUVIK_SAMPLE_GAUGES}/sample-gauge.cab ${NUVIK_SAMPLE_GAUGES}/airspeed-newer/Airspeed.xml
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/examples/airspeed-newer
          ${NUVIK_SAMPLE_GAUGES}/airspeed-newer
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/examples/avionics-switch
          ${NUVIK_SAMPLE_GAUGES}/avionics-switch
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${NUVIK_SAMPLE_GAUGES}/ground-speed-fsx
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/examples/ground-speed-fsx
          ${NUVIK_SAMPLE_GAUGES}/ground-speed-fsx
  COMMAND ${CMAKE_COMMAND} -E rm -f ${NUVIK_SAMPLE_GAUGES}/sample-gauge.cab
  COMMAND ${NUVIK_GCAB} -c -z ${NUVIK_SAMPLE_GAUGES}/sample-gauge.cab ${sample_cab_files}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/examples/airspeed-older
  DEPENDS ${example_files}
  COMMENT "Putting the sample gauges in the Gauges folder")
add_custom_target(nuvik_sample_gauges ALL DEPENDS ${NUVIK_SAMPLE_GAUGES}/sample-gauge.cab)
add_dependencies(nuvik_exe_tests nuvik_sample_gauges)
target_sources(nuvik_exe_tests PRIVATE tests/exe/gauge_run_test.cpp tests/tool/png_pixels.cpp)
target_include_directories(nuvik_exe_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_exe_tests PRIVATE windowscodecs)
target_compile_definitions(nuvik_exe_tests PRIVATE NUVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# --- end of sample configuration with gauge pages ---

# --- gauge page under load ---
target_sources(nuvik_integration_tests PRIVATE tests/integration/gauge_page_stress_test.cpp)
add_executable(nuvik_bench_gauge_page bench/gauge_page_bench.cpp)
target_include_directories(nuvik_bench_gauge_page PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_bench_gauge_page PRIVATE nuvik_display_emulator nuvik_sim_emulator nuvik_win)
add_dependencies(nuvik_bench_gauge_page nuvik_gauge_art)
nuvik_warnings(nuvik_bench_gauge_page)
# The whole cockpit at once: processor time busy and idle.
# A profile binding every control: its load, and a bound control's script (scripts/bench.sh).
add_executable(nuvik_bench_profiles bench/profile_bench.cpp)
target_include_directories(nuvik_bench_profiles PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_bench_profiles PRIVATE nuvik_win)
nuvik_warnings(nuvik_bench_profiles)
add_executable(nuvik_bench_cockpit bench/cockpit_bench.cpp tests/support/thread_stack_use.cpp)
target_include_directories(nuvik_bench_cockpit PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nuvik_bench_cockpit PRIVATE nuvik_display_emulator nuvik_virtual_panels nuvik_sim_emulator
  nuvik_win psapi)
add_dependencies(nuvik_bench_cockpit nuvik_gauge_art)
nuvik_warnings(nuvik_bench_cockpit)
# --- end of gauge page under load ---
