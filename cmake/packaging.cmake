# What a system gets besides the programs: the systemd units that write a board's bulletin,
# and, with VANTLE_PACKAGE, the Debian package that CPack makes of the whole install.

option(VANTLE_PACKAGE "Build the programs for the Debian package: libc shared, hardened, \
manual pages compressed, cpack makes the .deb" OFF)
set(VANTLE_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING
    "Where the systemd units are installed, under the install prefix")

# The units, for Linux alone. Only the service names a path of the install: the program
# it runs.
if(NOT WIN32)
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
endif()

# An install from the sources keeps the README where the help says, as the package does.
if(NOT VANTLE_PACKAGE)
    if(NOT WIN32)
        install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
    endif()
    return()
endif()

# One time for everything packed: cpack reads it for the files' times, and what a build
# stamps with a date (groff's HTML) is given it too.
configure_file(cmake/package_date.cmake.in ${PROJECT_BINARY_DIR}/package_date.cmake @ONLY)
# The packer, as the package preset's build runs it. CPack gives the .deb's own members
# (debian-binary, control.tar.gz, data.tar.gz) the modes the umask leaves, and writes the
# zip's times in the local zone; here they are 0644 and UTC whoever builds, wherever.
set(VANTLE_PACKER sh -c "umask 022 && exec \"$@\"" vantle-packer
    ${CMAKE_COMMAND} -E env TZ=UTC ${CMAKE_CPACK_COMMAND})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package_date.cmake)
include(${PROJECT_BINARY_DIR}/package_date.cmake)
set(VANTLE_PACKAGE_DATE $ENV{SOURCE_DATE_EPOCH})

# The Windows programs go out as a .zip: the two programs, the README, the licence, and the
# manual pages as HTML (groff's), since Windows has no man.
if(WIN32)
    find_program(VANTLE_GROFF groff REQUIRED)
    set(vantle_html)
    foreach(page vantle vantle-board)
        set(html ${PROJECT_BINARY_DIR}/man/${page}.html)
        add_custom_command(OUTPUT ${html}
                           COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VANTLE_PACKAGE_DATE}
                                   ${VANTLE_GROFF} -man -Thtml ${PROJECT_BINARY_DIR}/man/${page}.1 > ${html}
                           DEPENDS ${PROJECT_BINARY_DIR}/man/${page}.1 VERBATIM)
        list(APPEND vantle_html ${html})
    endforeach()
    add_custom_target(vantle_html_pages ALL DEPENDS ${vantle_html})
    install(FILES ${vantle_html} README.md LICENSE DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_NAME vantle)
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_FILE_NAME vantle-${PROJECT_VERSION}-windows-x86_64)
    set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
    set(CPACK_STRIP_FILES ON)
    include(CPack)
    return()
endif()

if(VANTLE_STATIC)
    message(FATAL_ERROR "VANTLE_PACKAGE needs VANTLE_STATIC=OFF: Debian ships no fully "
                        "static programs (the package preset sets both)")
endif()

# A distribution's programs share its libc, which its security updates then reach. The
# C++ runtime stays inside them, since loading it shared costs more than the rest of a run.
foreach(program vantle vantle-board)
    target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
endforeach()

# Debian's hardening, on everything this directory builds: overflow-checked string and
# memory calls, stack canaries, a read-only relocation table bound at start, and
# position-independent programs for address randomisation. CMake reads the flags at the
# end of the directory, so they reach the targets made before this file was included.
string(APPEND CMAKE_CXX_FLAGS " -D_FORTIFY_SOURCE=2 -fstack-protector-strong")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,-z,relro,-z,now")
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
get_property(vantle_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS vantle_targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
endforeach()

# A stripped program also loses the compilers' version notes, as Debian's own tools do it.
foreach(program vantle vantle-board)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                    --remove-section=.note
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endforeach()

# Debian keeps manual pages and changelogs compressed, without gzip's name and time, so
# that the same sources give the same package. The plain pages that the main install puts
# beside them are taken out again.
file(GLOB vantle_pages CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/man
     ${PROJECT_SOURCE_DIR}/man/*.1.in)
list(TRANSFORM vantle_pages REPLACE "\\.in$" "")
configure_file(contrib/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog COPYONLY)
set(vantle_compressed_pages)
set(vantle_compressed)
foreach(file IN LISTS vantle_pages)
    list(APPEND vantle_compressed_pages ${PROJECT_BINARY_DIR}/man/${file}.gz)
endforeach()
configure_file(README.md ${PROJECT_BINARY_DIR}/debian/README.md COPYONLY)
foreach(file ${vantle_compressed_pages} ${PROJECT_BINARY_DIR}/debian/changelog.gz
             ${PROJECT_BINARY_DIR}/debian/README.md.gz)
    string(REGEX REPLACE "\\.gz$" "" plain ${file})
    add_custom_command(OUTPUT ${file} COMMAND gzip -9nkf ${plain} DEPENDS ${plain} VERBATIM)
    list(APPEND vantle_compressed ${file})
endforeach()
add_custom_target(vantle_compressed_docs ALL DEPENDS ${vantle_compressed})
install(FILES ${vantle_compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(file IN LISTS vantle_pages)
    install(CODE "file(REMOVE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/${file}\")")
endforeach()
# A native package's history is changelog.gz; its licence is the machine-readable copyright;
# the README says how to set the units up, compressed as Debian keeps documentation.
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz contrib/debian/copyright
              ${PROJECT_BINARY_DIR}/debian/README.md.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(VANTLE_PACKAGE_MAINTAINER "The vantle developers <vantle@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTLE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(CMAKE_CROSSCOMPILING)
    # dpkg-shlibdeps knows only this machine's own libraries; a cross-built program needs
    # no more of the C library than Debian 12's, which it was built against.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36)")
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
        set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
    else()
        set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
    endif()
else()
    # Without dpkg-shlibdeps CPack would make a package with no Depends at all, and without
    # file it fails in words of its own: say what is missing before anything is built.
    find_program(VANTLE_DPKG_SHLIBDEPS dpkg-shlibdeps)
    find_program(VANTLE_FILE file)
    set(vantle_missing)
    if(NOT VANTLE_DPKG_SHLIBDEPS)
        list(APPEND vantle_missing "dpkg-shlibdeps (package dpkg-dev)")
        set(vantle_packages dpkg-dev)
    endif()
    if(NOT VANTLE_FILE)
        list(APPEND vantle_missing "file (package file)")
        list(APPEND vantle_packages file)
    endif()
    if(vantle_missing)
        list(JOIN vantle_missing " and " vantle_missing)
        list(JOIN vantle_packages " " vantle_packages)
        # The leading space keeps CMake from breaking the line.
        message(FATAL_ERROR " The Debian package needs ${vantle_missing}: "
                            "apt-get install ${vantle_packages}")
    endif()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's tools make nothing for template units' instances, so the package's own scripts
# stop and disable them on removal and tell systemd of the units coming and going.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/contrib/debian/postinst
    ${PROJECT_SOURCE_DIR}/contrib/debian/prerm ${PROJECT_SOURCE_DIR}/contrib/debian/postrm)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "daily bulletin of a dial-up BBS's callers and week")
set(CPACK_PACKAGE_DESCRIPTION "vantle writes the daily bulletin of a dial-up bulletin board system: one
80-column page with today's callers by connection speed, the last four
callers, the day's upload:download ratio and a seven-day activity table,
in ANSI colour or plain text, with code page 437 line drawing or ASCII.
It reads the board's Status.Dat, Laston.Dat and Zlog.Dat, including those of a
DOS board kept under an emulator, and never writes them; vantle-board shows
what it reads.

systemd units write the bulletin every night, after each call or whenever
the board starts, one instance per board.")

include(CPack)

# The package preset's build packs the .deb itself, last, through the packer above: a
# package step of its own would run CPack under whatever umask the caller has.
if(NOT CMAKE_CROSSCOMPILING)
    add_custom_target(vantle_deb ALL
        COMMAND ${VANTLE_PACKER} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        COMMENT "Packing the Debian package"
        VERBATIM)
    add_dependencies(vantle_deb vantle vantle-board vantle_compressed_docs)
endif()

# The same preset makes the arm64 package and the Windows .zip where their toolchains are
# here: each is a build of its own beside this one, packed by CPack into this directory,
# before the .deb, whose packing shares CPack's scratch directory with the arm64 one.
if(NOT CMAKE_CROSSCOMPILING)
    function(vantle_port_package name toolchain)
        set(tree ${PROJECT_BINARY_DIR}/${name})
        add_custom_target(vantle_${name}_package ALL
            COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${tree} -G Ninja
                    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${toolchain}
                    -DCMAKE_BUILD_TYPE=Release -DVANTLE_TESTS=OFF -DVANTLE_PACKAGE=ON ${ARGN}
            COMMAND ${CMAKE_COMMAND} --build ${tree}
            COMMAND ${VANTLE_PACKER} --config ${tree}/CPackConfig.cmake -B ${PROJECT_BINARY_DIR}
            COMMENT "Packing the ${name} programs"
            VERBATIM)
        add_dependencies(vantle_deb vantle_${name}_package)
    endfunction()
    find_program(VANTLE_ARM64_CXX aarch64-linux-gnu-g++)
    find_program(VANTLE_QEMU_ARM64 qemu-aarch64)
    if(VANTLE_ARM64_CXX AND VANTLE_QEMU_ARM64)
        # The cross toolchain links statically for QEMU; the package shares libc, as Debian's must.
        vantle_port_package(arm64 aarch64-linux-gnu.cmake -DVANTLE_STATIC=OFF
                            -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_EXE_LINKER_FLAGS=)
    endif()
    find_program(VANTLE_MINGW_CXX x86_64-w64-mingw32-g++-posix)
    find_program(VANTLE_WINE_PROGRAM wine)
    if(VANTLE_MINGW_CXX AND VANTLE_WINE_PROGRAM)
        vantle_port_package(windows mingw-w64-x86_64.cmake -DVANTLE_STATIC=ON)
    endif()
endif()
