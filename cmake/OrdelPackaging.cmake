# Installing the program (cmake --install) and packaging it for Debian (CPack, `make package`).
#
#   <prefix>/lib/q7mira-ordel/q7mira-ordel          the editor, with its resources/ beside it
#   <prefix>/lib/q7mira-ordel/resources/Assets/...  its images (the resources lookup finds them)
#   <prefix>/bin/q7mira-ordel                       a link to the editor, the command on PATH
#   <prefix>/bin/q7mira-devsim                      the simulated unit
#   <prefix>/share/applications, mime/packages, metainfo, icons/hicolor, man/man1, doc/q7mira-ordel
#   udev rule: /lib/udev/rules.d when installed into /usr (where Debian 12's packages put
#              theirs), <prefix>/lib/udev/rules.d otherwise
#
# The blhost stand-in, the test programs and the artwork tool are not installed; nothing the
# program writes while it runs (state file, firmware cache) is part of the installation.

include(GNUInstallDirs)

set(ORDEL_SCREENSHOT_URL "${ORDEL_MAKER_WEB_URL}ordel/main-window.png"
    CACHE STRING "Where the screenshot of the AppStream entry is published (docs/main-window.png)")
set(ORDEL_PACKAGE_MAINTAINER "Vantor Audio <support@vantoraudio.com>"
    CACHE STRING "The Debian package's maintainer")

set(ORDEL_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(ORDEL_PACKAGING_BINARY_DIR "${PROJECT_BINARY_DIR}/packaging")
set(ORDEL_PRIVATE_DIR "lib/q7mira-ordel")

# The bootloader's USB identifiers as the udev rule (lower-case) and AppStream (upper-case) write them.
foreach(kind VENDOR PRODUCT)
    string(REGEX REPLACE "^0[xX]" "" hex "${ORDEL_BLHOST_USB_${kind}_ID}")
    if(NOT hex MATCHES "^[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$")
        message(FATAL_ERROR "ORDEL_BLHOST_USB_${kind}_ID must be four hexadecimal digits, not ${ORDEL_BLHOST_USB_${kind}_ID}")
    endif()
    string(TOLOWER "${hex}" ORDEL_BLHOST_USB_${kind}_HEX)
    string(TOUPPER "${hex}" ORDEL_BLHOST_USB_${kind}_MODALIAS)
endforeach()

execute_process(COMMAND date -u -R -d "${ORDEL_RELEASE_DATE} 12:00:00 UTC"
                OUTPUT_VARIABLE ORDEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

foreach(template
        com.vantoraudio.q7miraordel.metainfo.xml 70-q7mira-ordel.rules copyright changelog
        man/q7mira-ordel.1 man/q7mira-devsim.1)
    configure_file("${ORDEL_PACKAGING_DIR}/${template}.in" "${ORDEL_PACKAGING_BINARY_DIR}/${template}" @ONLY)
endforeach()

# The program shows the same udev rule to a user who lacks it (the Settings page's "USB access").
file(READ "${ORDEL_PACKAGING_BINARY_DIR}/70-q7mira-ordel.rules" ORDEL_UDEV_RULE_TEXT)
configure_file("${PROJECT_SOURCE_DIR}/upgrader/UdevRuleText.cpp.in" "${PROJECT_BINARY_DIR}/generated/UdevRuleText.cpp" @ONLY)
target_sources(ordel_core PRIVATE "${PROJECT_BINARY_DIR}/generated/UdevRuleText.cpp")

# Debian wants the changelog and the manual pages compressed, without a time stamp.
find_program(ORDEL_GZIP gzip REQUIRED)
set(ORDEL_COMPRESSED_FILES)
foreach(file changelog man/q7mira-ordel.1 man/q7mira-devsim.1)
    add_custom_command(
        OUTPUT "${ORDEL_PACKAGING_BINARY_DIR}/${file}.gz"
        COMMAND "${ORDEL_GZIP}" -9 -n -c "${ORDEL_PACKAGING_BINARY_DIR}/${file}" > "${ORDEL_PACKAGING_BINARY_DIR}/${file}.gz"
        DEPENDS "${ORDEL_PACKAGING_BINARY_DIR}/${file}" "${ORDEL_PACKAGING_DIR}/${file}.in"
        VERBATIM)
    list(APPEND ORDEL_COMPRESSED_FILES "${ORDEL_PACKAGING_BINARY_DIR}/${file}.gz")
endforeach()
add_custom_target(ordel_packaging_files ALL DEPENDS ${ORDEL_COMPRESSED_FILES})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The editor, under the name of its command.
install(PROGRAMS "$<TARGET_FILE:Q7MiraOrdel>" DESTINATION "${ORDEL_PRIVATE_DIR}" RENAME q7mira-ordel)
# The sheet's drawing library, opened beside the program when a sheet is drawn.
install(TARGETS ordel_sheet_drawing LIBRARY DESTINATION "${ORDEL_PRIVATE_DIR}/drawing")
install(TARGETS q7mira-devsim RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# Stripped as Debian strips its packages' programs, when the package asks for it.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program \"${ORDEL_PRIVATE_DIR}/q7mira-ordel\" \"${CMAKE_INSTALL_BINDIR}/q7mira-devsim\")
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
")
# Symbols resolved at start and a read-only relocation table, as Debian links its programs.
target_link_options(Q7MiraOrdel PRIVATE -Wl,-z,relro -Wl,-z,now)
target_link_options(q7mira-devsim PRIVATE -Wl,-z,relro -Wl,-z,now)
install(DIRECTORY "${PROJECT_BINARY_DIR}/resources/artwork/Assets" DESTINATION "${ORDEL_PRIVATE_DIR}/resources"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"../${ORDEL_PRIVATE_DIR}/q7mira-ordel\"
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/q7mira-ordel\" SYMBOLIC)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/q7mira-ordel -> ../${ORDEL_PRIVATE_DIR}/q7mira-ordel\")
")

# The desktop's view of it.
install(FILES "${ORDEL_PACKAGING_DIR}/q7mira-ordel.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${ORDEL_PACKAGING_DIR}/q7mira-ordel-mime.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
        RENAME q7mira-ordel.xml)
install(FILES "${ORDEL_PACKAGING_BINARY_DIR}/com.vantoraudio.q7miraordel.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${ORDEL_ICON_THEME_DIR}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES "${ORDEL_PACKAGING_BINARY_DIR}/man/q7mira-ordel.1.gz" "${ORDEL_PACKAGING_BINARY_DIR}/man/q7mira-devsim.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${ORDEL_PACKAGING_BINARY_DIR}/copyright" "${ORDEL_PACKAGING_BINARY_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/q7mira-ordel")

# The udev rule goes where udev reads it: under /lib on Debian 12 for a system install.
install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(ordel_udev_dir \"/lib/udev/rules.d\")
    else()
        set(ordel_udev_dir \"\${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d\")
    endif()
    file(INSTALL \"${ORDEL_PACKAGING_BINARY_DIR}/70-q7mira-ordel.rules\" DESTINATION \"\${ordel_udev_dir}\"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")

# ---------------------------------------------------------------------------------------
# The Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "q7mira-ordel")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Vantor Audio")
set(CPACK_PACKAGE_CONTACT "${ORDEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of the Q7-Mira control surface's mapping")
set(CPACK_PACKAGE_DESCRIPTION
    "Q7-Mira Ordel decides what every knob, fader and key of the Q7-Mira, a USB\n\
MIDI control surface for digital audio workstations, does in each of its three\n\
slots; it keeps the mapping between runs and in files, sends it into the\n\
controller over MIDI, and upgrades the controller's firmware.\n\
.\n\
The package also holds q7mira-devsim, a simulated Q7-Mira on the ALSA\n\
sequencer for trying the editor without hardware, and a udev rule that lets\n\
the desktop user flash the unit without root.")
set(CPACK_PACKAGE_FILE_NAME "q7mira-ordel_${PROJECT_VERSION}_amd64")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Installed with DESTDIR, so that the udev rule's absolute folder lands in the package.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORDEL_MAKER_WEB_URL}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORDEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Opening folders from the Settings page; the MIME, desktop and icon caches are refreshed by
# the triggers of the packages that own them, so the package needs no maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "")
include(CPack)
