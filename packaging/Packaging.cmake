# Installs the program as a desktop program and packs it as a .deb with CPack.
include(GNUInstallDirs)

set(geo_program geography-test)

install(TARGETS ${geo_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${geo_program}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icons are drawn by tools/make_pictures.sh; each size is installed when it exists.
set(geo_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(geo_icon_size IN ITEMS 48 256)
    set(geo_icon ${PROJECT_SOURCE_DIR}/assets/icon-${geo_icon_size}.png)
    if(EXISTS ${geo_icon})
        install(FILES ${geo_icon} DESTINATION ${geo_icons}/${geo_icon_size}x${geo_icon_size}/apps
                RENAME ${geo_program}.png)
    else()
        message(STATUS "No ${geo_icon}: the ${geo_icon_size}x${geo_icon_size} icon is not installed")
    endif()
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/assets/icon.svg)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icon.svg DESTINATION ${geo_icons}/scalable/apps
            RENAME ${geo_program}.svg)
endif()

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
# No font package: the program draws with the font built into it.
include(CPack)
