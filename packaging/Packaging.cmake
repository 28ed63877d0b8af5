# Installs the program as a desktop program and packs it as a .deb with CPack.
include(GNUInstallDirs)

set(geo_program geography-test)

install(TARGETS ${geo_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${geo_program}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The globe of assets/, drawn by tools/make_pictures.sh, in its two sizes.
set(geo_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(geo_icon_size IN ITEMS 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icon-${geo_icon_size}.png
            DESTINATION ${geo_icons}/${geo_icon_size}x${geo_icon_size}/apps
            RENAME ${geo_program}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${geo_program})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "final test of a school geography course")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program for the final test of a school course in the economic and social geography of the world, with Russian texts.")
set(CPACK_PACKAGE_CONTACT "Geography test developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's font falls back to one of these for its Cyrillic text.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-dejavu-core")
include(CPack)
