# Installs the program as a desktop program and packs it as a .deb with CPack.
include(GNUInstallDirs)

set(geo_program geography-test)

# The test, and «Журнал класса», the teacher's summary of the class journal, each with its menu entry.
install(TARGETS ${geo_program} geography-journal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${geo_program}.desktop ${CMAKE_CURRENT_LIST_DIR}/geography-journal.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The globe of assets/, drawn by tools/make_pictures.sh, in its two sizes.
set(geo_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(geo_icon_size IN ITEMS 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icon-${geo_icon_size}.png
            DESTINATION ${geo_icons}/${geo_icon_size}x${geo_icon_size}/apps
            RENAME ${geo_program}.png)
endforeach()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
# Debian's documentation of the package: its changelog and copyright, and the
# manual pages, the compressed ones reproducibly (gzip -n, no time stamp).
set(geo_docs ${CMAKE_INSTALL_DATADIR}/doc/${geo_program})
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog geo_changelog_top LIMIT_COUNT 1)
if(NOT geo_changelog_top MATCHES "^${geo_program} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog does not begin with version ${PROJECT_VERSION}: ${geo_changelog_top}")
endif()
set(geo_compressed)
foreach(geo_doc IN ITEMS debian/changelog geography-test.1 geography-test.ru.1 geography-journal.1)
    string(MAKE_C_IDENTIFIER ${geo_doc} geo_doc_id)
    set(geo_gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/${geo_doc_id}.gz)
    add_custom_command(OUTPUT ${geo_gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/${geo_doc} > ${geo_gz}
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${geo_doc} VERBATIM)
    list(APPEND geo_compressed ${geo_gz})
endforeach()
add_custom_target(geo_package_docs ALL DEPENDS ${geo_compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/debian_changelog.gz
        DESTINATION ${geo_docs} RENAME changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${geo_docs})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/geography_test_1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 RENAME ${geo_program}.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/geography_test_ru_1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1 RENAME ${geo_program}.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/geography_journal_1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 RENAME geography-journal.1.gz)
endif()

# Who answers for the package; a school that builds its own package puts its own address here.
set(GEO_PACKAGE_CONTACT "Geography Test Developers <geography-test@example.org>"
    CACHE STRING "Maintainer of the .deb, as Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${geo_program})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "final test of a school geography course")
# The extended description (after the summary line), each line under 80 characters.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop program for the final test of a school course in the economic"
    "and social geography of the world, in Russian. A student picks one of"
    "three variants, answers fifteen single-choice questions and fifteen short"
    "written answers (capitals, terms, countries from a description and from"
    "marks on a map), and sees the points (at most 41) and a grade from 2 to 5."
    "The next student can start at once. Every text and answer key is built"
    "in. Unless the teacher's /etc/geography-test.conf switches on the class"
    "journal, the program reads and writes no files and keeps no results; with"
    "it, each attempt is recorded in the teacher's folder, and the summary"
    "program geography-journal shows the class's results.")
set(CPACK_PACKAGE_CONTACT "${GEO_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The computer's spool of the class journal, made by the package's postinst (a
# sticky folder cannot be a plain entry of the package's files with CMake).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# No font package: the program draws with the font built into it.
include(CPack)
