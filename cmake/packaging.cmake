# What a system gets besides the programs: the systemd units that write a board's bulletin.

set(VANTLE_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING
    "Where the systemd units are installed, under the install prefix")

# The units. Only the service names a path of the install: the program it runs.
configure_file(contrib/systemd/vantle-bulletin@.service.in
               ${PROJECT_BINARY_DIR}/systemd/vantle-bulletin@.service @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/systemd/vantle-bulletin@.service
              contrib/systemd/vantle-bulletin@.timer
              contrib/systemd/vantle-bulletin@.path
        DESTINATION ${VANTLE_SYSTEMD_UNIT_DIR})

if(VANTLE_TESTS)
    add_test(NAME systemd_units
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/units/check_units.sh ${PROJECT_BINARY_DIR})
endif()
