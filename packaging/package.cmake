# What is installed beside the programs, and the Debian package of it all. Each program's
# install(TARGETS) stands beside its add_executable. scripts/build-package.sh makes the package
# with cpack, so that the same commit gives the same bytes.
include(GNUInstallDirs)

find_program(QUIMBELO_GZIP gzip REQUIRED)

# Copies source into directory and compresses the copy there as Debian wants it: gzip -9n keeps
# neither the name nor the time, so two builds give the same bytes. Sets out to the .gz file.
function(quimbelo_compressed source directory out)
  get_filename_component(name ${source} NAME)
  set(copy ${directory}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${QUIMBELO_GZIP} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  set(${out} ${copy}.gz PARENT_SCOPE)
endfunction()

# Every manual page docs/NAME.N goes to section N; build/.../man is a MANPATH directory.
file(GLOB manual_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.1 ${PROJECT_SOURCE_DIR}/docs/*.5)
foreach(page IN LISTS manual_pages)
  string(REGEX REPLACE "^.*\\." "" section ${page})
  quimbelo_compressed(${page} ${PROJECT_BINARY_DIR}/man/man${section} compressed)
  list(APPEND compressed_docs ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The changelog and the copyright file in the form Debian reads.
quimbelo_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/doc changelog)
list(APPEND compressed_docs ${changelog})
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})
install(FILES ${changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Read by lintian; each override says why on the line above it.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quimbelo)

install(FILES
  ${PROJECT_SOURCE_DIR}/example/QUIMBELO.CFG
  ${PROJECT_SOURCE_DIR}/example/QUIMBELO.TX
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# A script for /etc/update-motd.d that shows the screen file at login with quimbelo-show.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/example/quimbelo.motd
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The template service and timer, and the system user they run as. systemd and systemd-sysusers
# look in PREFIX/lib under /usr and /usr/local alike; the package's maintainer script creates
# the user, and no instance is enabled until the administrator names one.
install(FILES
  ${PROJECT_SOURCE_DIR}/packaging/systemd/quimbelo@.service
  ${PROJECT_SOURCE_DIR}/packaging/systemd/quimbelo@.timer
  DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/systemd/quimbelo.sysusers
  DESTINATION lib/sysusers.d RENAME quimbelo.conf)

set(CPACK_PACKAGE_NAME quimbelo)
set(CPACK_PACKAGE_VENDOR "the quimbelo authors")
set(CPACK_PACKAGE_CONTACT "quimbelo developers <quimbelo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maker of framed ANSI screen files from entries drawn at random")
set(CPACK_PACKAGE_DESCRIPTION
  "quimbelo picks one entry at random from the list QUIMBELO.TX in the
current directory, lays its six texts out centred in a fixed frame under a
personal title taken from QUIMBELO.CFG, and writes the result as a screen
file of ECMA-48 (ANSI) control sequences and code page 437 characters for an
80 x 25 text screen. It needs no input, so it suits being run unattended:
the package brings a sandboxed systemd service and timer for each directory
under /var/lib/quimbelo, and the system user they run as. quimbelo-check
reads both files as a run would and says what will look wrong, and shows
the screen file of any entry. quimbelo-show shows a screen file in the
terminal, on a cleared screen or inline as at login. quimbelo-import turns
collections of quotes, such as fortune cookie files, into a list whose every
entry fits the frame.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "quimbelo developers <quimbelo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
