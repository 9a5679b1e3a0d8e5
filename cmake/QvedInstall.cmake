# What `cmake --install` puts where, and the Debian package made from the
# same rules by `cpack -G DEB` in the build folder.
#
#   bin/              qved, qpds, qpanrldc, qveddump
#   share/qved/       the panel library QPANEL12.PDS and the plain data files
#                     (read only: the user's own files go to the user's folder)
#   share/man/man1/   the manual pages
#   share/doc/qved/   README.md

# Installing never builds: build first (cmake --build), then install or
# package. This keeps `cpack` from building every test program of the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS qved qpds qpanrldc qveddump RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB qved_plain_data LIST_DIRECTORIES false CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/data/plain/*)
set(qved_installed_data ${QVED_BIN_DIR}/QPANEL12.PDS)
foreach(file ${qved_plain_data})
  get_filename_component(name ${file} NAME)
  list(APPEND qved_installed_data ${QVED_BIN_DIR}/${name})
endforeach()
install(FILES ${qved_installed_data} DESTINATION ${QVED_INSTALL_DATADIR})

# The manual pages carry the package version in their footer.
file(GLOB qved_manual_sources LIST_DIRECTORIES false CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/man/*.1)
set(QVED_MANUAL_PAGES)
foreach(page ${qved_manual_sources})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${CMAKE_BINARY_DIR}/man/${name} @ONLY)
  list(APPEND QVED_MANUAL_PAGES ${CMAKE_BINARY_DIR}/man/${name})
endforeach()
install(FILES ${QVED_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qved)

# The Debian package. Its dependencies come from the libraries the programs
# link (ncursesw, Regina, the C and C++ run-time) through dpkg-shlibdeps;
# without that tool they are named here.
set(CPACK_PACKAGE_NAME qved)
set(CPACK_PACKAGE_VENDOR "Qorvin VED developers")
set(CPACK_PACKAGE_CONTACT "Qorvin VED developers <qved@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen, panel-driven text editor for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
  "A full-screen text editor with its own dialog manager: a prefix area for
line commands, a command line for primary commands (FIND, CHANGE, EXCLUDE,
SORT, COPY, CUT, PASTE ...), a file list, split screens and REXX edit macros.
Includes the library utility qpds, the line-draw remover qpanrldc and the
dump printer qveddump.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(QVED_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QVED_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libncursesw6, libregina3")
endif()
include(CPack)
