# How the suite's tests reach a desktop. Under Wine (a cross build with an emulator) every test that
# starts a Windows program runs on a desktop of its own, an Xvfb and a Wine prefix that
# tests/launch/desktop.sh starts on first use and the fixture "desktops" ends: ctest hands out the
# desktops as the resource "desktop" (one slot each, the resource spec file below), so tests run
# side by side as far as desktops and jobs allow, and `ctest -R NAME` brings its desktop along.
# On Windows the tests run on the real desktop, as they are.

# Desktops in the build's resource spec file, the one its test presets name; `scripts/test` writes
# one of its own for the jobs it runs.
cmake_host_system_information(RESULT velmora_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(VELMORA_TEST_DESKTOPS ${velmora_cores} CACHE STRING
    "Desktops (an Xvfb and a Wine prefix each) ctest may run tests on at once")
# The build's Wine prefix, which every desktop copies: the one the presets of this source tree share
# (scripts/lib.sh's velmora_wineprefix), or one inside the build folder.
get_filename_component(velmora_build_parent ${CMAKE_BINARY_DIR} DIRECTORY)
if(velmora_build_parent STREQUAL "${PROJECT_SOURCE_DIR}/build")
  set(velmora_default_prefix ${PROJECT_SOURCE_DIR}/build/wineprefix)
else()
  set(velmora_default_prefix ${CMAKE_BINARY_DIR}/wineprefix)
endif()
set(VELMORA_TEST_WINEPREFIX ${velmora_default_prefix} CACHE PATH
    "The Wine prefix the test desktops copy (VELMORA_WINEPREFIX overrides it at run time)")

# Global, since velmora_add_test is called from the examples' folders too.
set(VELMORA_DESKTOP_STATE ${CMAKE_BINARY_DIR}/desktops CACHE INTERNAL "")
set(VELMORA_DESKTOP_SCRIPT ${PROJECT_SOURCE_DIR}/tests/launch/desktop.sh CACHE INTERNAL "")

if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(velmora_slots "")
  math(EXPR velmora_last "${VELMORA_TEST_DESKTOPS} - 1")
  foreach(number RANGE ${velmora_last})
    if(velmora_slots)
      string(APPEND velmora_slots ", ")
    endif()
    string(APPEND velmora_slots "{ \"id\": \"${number}\", \"slots\": 1 }")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/desktops.json
       "{ \"version\": { \"major\": 1, \"minor\": 0 },\n"
       "  \"local\": [ { \"desktop\": [ ${velmora_slots} ] } ] }\n")

  # The build's prefix is made before any desktop copies it; the desktops end after the last test.
  add_test(NAME desktops_setup COMMAND bash ${VELMORA_DESKTOP_SCRIPT} setup ${VELMORA_DESKTOP_STATE}
                                       ${VELMORA_TEST_WINEPREFIX})
  add_test(NAME desktops_cleanup COMMAND bash ${VELMORA_DESKTOP_SCRIPT} cleanup
                                         ${VELMORA_DESKTOP_STATE} ${VELMORA_TEST_WINEPREFIX})
  set_tests_properties(desktops_setup PROPERTIES FIXTURES_SETUP desktops TIMEOUT 900 LABELS desktop)
  set_tests_properties(desktops_cleanup PROPERTIES FIXTURES_CLEANUP desktops TIMEOUT 300
                       LABELS desktop)
endif()

# velmora_add_test(NAME name LABEL label [DESKTOP] [TIMEOUT seconds] COMMAND command...)
# One ctest entry with its label (unit, integration, sweep, fuzz, e2e, package, harness); with
# DESKTOP it runs on a desktop of its own under Wine.
function(velmora_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "DESKTOP" "NAME;LABEL;TIMEOUT" "COMMAND")
  set(command ${arg_COMMAND})
  if(arg_DESKTOP AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(command bash ${VELMORA_DESKTOP_SCRIPT} run ${VELMORA_DESKTOP_STATE}
                ${VELMORA_TEST_WINEPREFIX} -- ${command})
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${command})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS ${arg_LABEL})
  if(arg_TIMEOUT)
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_DESKTOP AND CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(${arg_NAME} PROPERTIES RESOURCE_GROUPS desktop:1 FIXTURES_REQUIRED desktops)
  endif()
endfunction()

# velmora_add_e2e_test(NAME name TIMEOUT seconds TEST file.py[::case] [DESKTOP] [ARGS options...])
# One end-to-end test of tests/e2e/, label e2e, run by pytest (its fixtures in tests/e2e/conftest.py)
# with the options given (--program, --sender, ...). Its files take the name without "e2e_". The
# test's own limit stands below ctest's timeout (30 s, or a quarter of a short one), so that a test
# out of time still reports what the display showed.
# Debian's own Python, the one its python3-pytest is for (a python3 earlier on PATH may lack it).
set(VELMORA_TEST_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the end-to-end tests")
function(velmora_add_e2e_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "DESKTOP" "NAME;TIMEOUT;TEST" "ARGS")
  string(REGEX REPLACE "^e2e_" "" files_name ${arg_NAME})
  if(arg_TIMEOUT GREATER 120)
    math(EXPR limit "${arg_TIMEOUT} - 30")
  else()
    math(EXPR limit "${arg_TIMEOUT} * 3 / 4")
  endif()
  set(desktop "")
  if(arg_DESKTOP)
    set(desktop DESKTOP)
  endif()
  velmora_add_test(NAME ${arg_NAME} LABEL e2e ${desktop} TIMEOUT ${arg_TIMEOUT}
                   COMMAND ${VELMORA_TEST_PYTHON} -B -m pytest -c ${PROJECT_SOURCE_DIR}/tests/e2e/pytest.ini
                           ${PROJECT_SOURCE_DIR}/tests/e2e/${arg_TEST} --name ${files_name}
                           --time-limit ${limit} ${arg_ARGS})
  set_tests_properties(${arg_NAME} PROPERTIES
                       ENVIRONMENT "E2E_LOADER=${CMAKE_CROSSCOMPILING_EMULATOR}")
endfunction()
