# The Windows build's own tests, included from tests/CMakeLists.txt; they run under Wine.

# Holds a file open as a reader would, and tells the system's messages, for the end-to-end
# tests.
add_executable(vantle-test-helper host/windows/test_helper.cpp)
target_link_options(vantle-test-helper PRIVATE -municode)
target_link_libraries(vantle-test-helper PRIVATE vantle_warnings version)

# Wine's prefix in the build tree, made by the build, since its first start takes seconds
# and says a good deal; the test preset points Wine at it.
set(VANTLE_WINEPREFIX ${PROJECT_BINARY_DIR}/wine)
set(VANTLE_WINE_SETTINGS
    WINEPREFIX=${VANTLE_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d)
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/wine-prefix.stamp
    COMMAND ${CMAKE_COMMAND} -D WINE=${CMAKE_CROSSCOMPILING_EMULATOR}
            -D "SETTINGS=${VANTLE_WINE_SETTINGS}" -D STAMP=${PROJECT_BINARY_DIR}/wine-prefix.stamp
            -P ${CMAKE_CURRENT_SOURCE_DIR}/host/windows/make_wine_prefix.cmake
    COMMENT "Making Wine's prefix for the tests in ${VANTLE_WINEPREFIX}"
    VERBATIM)
add_custom_target(vantle_wine_prefix ALL DEPENDS ${PROJECT_BINARY_DIR}/wine-prefix.stamp)

# The end-to-end tests, built for this Linux machine and run here on the Windows programs
# under Wine: the same tables as for every other build. They are those of the native test
# build named by VANTLE_NATIVE_BUILD (the preset names build/test, which tests/all.sh has
# just built and tested), brought up to date first; where there is none, they are built
# here, in native/.
set(VANTLE_NATIVE_BUILD "" CACHE PATH
    "A native build with the test suite, whose end-to-end tests are run on the Windows programs")
if(EXISTS "${VANTLE_NATIVE_BUILD}/CMakeCache.txt")
    set(VANTLE_NATIVE_DIR ${VANTLE_NATIVE_BUILD})
    add_custom_target(vantle_native_e2e ALL
        COMMAND ${CMAKE_COMMAND} --build ${VANTLE_NATIVE_DIR} --target vantle_e2e_tests
        COMMENT "Bringing the end-to-end tests in ${VANTLE_NATIVE_DIR} up to date"
        VERBATIM)
else()
    set(VANTLE_NATIVE_DIR ${PROJECT_BINARY_DIR}/native)
    message(STATUS "No native test build in \"${VANTLE_NATIVE_BUILD}\": the end-to-end tests "
                   "are built in ${VANTLE_NATIVE_DIR}")
    include(ExternalProject)
    ExternalProject_Add(vantle_native_e2e
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${VANTLE_NATIVE_DIR}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTLE_TESTS=ON
                   -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target vantle_e2e_tests
        BUILD_ALWAYS TRUE
        BUILD_BYPRODUCTS ${VANTLE_NATIVE_DIR}/tests/vantle_e2e_tests
        INSTALL_COMMAND ""
        STEP_TARGETS build)
endif()
add_executable(vantle_windows_e2e_tests IMPORTED)
set_target_properties(vantle_windows_e2e_tests PROPERTIES
    IMPORTED_LOCATION ${VANTLE_NATIVE_DIR}/tests/vantle_e2e_tests
    CROSSCOMPILING_EMULATOR "")
gtest_discover_tests(vantle_windows_e2e_tests NO_PRETTY_VALUES TEST_PREFIX e2e/
                     TEST_LIST vantle_windows_e2e_TESTS)

# Which programs they run, and how: discovered tests take one value per property from
# gtest_discover_tests, so the environment is set on them afterwards. Their boards are made
# in the build tree, not in /tmp: Wine tells a Windows program that everyone may change a
# directory any Unix user can write, sticky or not, and a run under Wine has every right,
# so it refuses a bulletin whose way passes through /tmp from a board elsewhere.
set(VANTLE_WINDOWS_BOARDS ${PROJECT_BINARY_DIR}/boards)
file(MAKE_DIRECTORY ${VANTLE_WINDOWS_BOARDS})
set(VANTLE_WINDOWS_E2E_ENVIRONMENT
    TMPDIR=${VANTLE_WINDOWS_BOARDS}
    VANTLE_TEST_PROGRAM=$<TARGET_FILE:vantle>
    VANTLE_TEST_BOARD_PROGRAM=$<TARGET_FILE:vantle-board>
    VANTLE_TEST_HELPER=$<TARGET_FILE:vantle-test-helper>
    VANTLE_TEST_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
    ${VANTLE_WINE_SETTINGS})
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows_e2e_environment.cmake
     CONTENT "if(vantle_windows_e2e_TESTS)
  set_tests_properties(\${vantle_windows_e2e_TESTS} PROPERTIES ENVIRONMENT [==[${VANTLE_WINDOWS_E2E_ENVIRONMENT}]==])
endif()
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_CURRENT_BINARY_DIR}/windows_e2e_environment.cmake)
