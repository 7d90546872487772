# What `cpack -G DEB` (scripts/make-package.sh) puts into the Debian package: the
# programs, the desktop entry with the file types, the icons, the sample project and
# the ping-socket arrangement. The updater offers exactly this package.
include(GNUInstallDirs)

install(TARGETS korvane korvanectl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET nodeledger-lite)
  install(TARGETS nodeledger-lite RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(KORVANE_DESKTOP_EXEC "korvane %f")
file(READ ${CMAKE_SOURCE_DIR}/resources/korvane.desktop desktop_entry)
string(REPLACE "@EXEC@" "${KORVANE_DESKTOP_EXEC}" desktop_entry "${desktop_entry}")
file(WRITE ${CMAKE_BINARY_DIR}/package/korvane.desktop "${desktop_entry}")
install(FILES ${CMAKE_BINARY_DIR}/package/korvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/korvane-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME korvane.xml)
install(FILES ${CMAKE_SOURCE_DIR}/resources/korvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/60-korvane-ping.conf
        DESTINATION lib/sysctl.d)
# Raster icons and the sample project are made at build time where their targets exist.
if(TARGET korvane_app_icons)
  foreach(size 32 48 64 128)
    install(FILES ${CMAKE_BINARY_DIR}/resources/icons/${size}/korvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
if(TARGET korvane_sample_project)
  install(FILES ${CMAKE_BINARY_DIR}/resources/sample.net DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR Halvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Network maps with live host state")
set(CPACK_PACKAGE_INSTALL_DIRECTORY korvane)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/resources/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
