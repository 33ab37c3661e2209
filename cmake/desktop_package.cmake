# Install rules and the Debian package of the desktop app: the executable
# (the UI is packed inside it), its menu entry and its icons in the hicolor
# theme's sizes. `cpack` in the build folder writes vantix_<version>_<arch>.deb.
# The reference service, the tools and the tests install nothing.
include(GNUInstallDirs)

set(VANTIX_ICON_SOURCE ${PROJECT_SOURCE_DIR}/src/shell/icons/icon_128@2x.png)
set(VANTIX_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(VANTIX_IMAGEMAGICK convert REQUIRED)

set(vantix_icon_files)
foreach(size IN LISTS VANTIX_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/vantix.png)
  # No time chunks, so the same source always gives the same bytes.
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
    COMMAND ${VANTIX_IMAGEMAGICK} ${VANTIX_ICON_SOURCE} -filter Lanczos -resize ${size}x${size} -strip
            -define png:exclude-chunks=date,time ${icon}
    DEPENDS ${VANTIX_ICON_SOURCE}
    VERBATIM)
  list(APPEND vantix_icon_files ${icon})
endforeach()
add_custom_target(vantix-icons ALL DEPENDS ${vantix_icon_files})

install(TARGETS vantix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/vantix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantix)
set(CPACK_PACKAGE_VENDOR VANTIX)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VANTIX: desktop client of an online library of audio samples")
set(CPACK_PACKAGE_DESCRIPTION
    "Search and filter the catalogue, preview samples with a waveform, download them into one folder per pack with their tags written, and drag them into your music program.")
set(VANTIX_PACKAGE_CONTACT "VANTIX <support@vantix.local>" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${VANTIX_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The opener and "show in folder" hand addresses and folders to xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
