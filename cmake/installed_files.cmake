# What is installed beside the programs: the manual pages, the examples, the systemd units and
# the system user they run as. Each program's install(TARGETS) stands beside its add_executable.
# A source install and the Debian package (debian/, whose quimbelo.install takes these files)
# lay them out alike under their prefix.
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
  list(APPEND compressed_pages ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(compressed_pages ALL DEPENDS ${compressed_pages})

install(FILES
  ${PROJECT_SOURCE_DIR}/example/QUIMBELO.CFG
  ${PROJECT_SOURCE_DIR}/example/QUIMBELO.TX
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# A script for /etc/update-motd.d that shows the screen file at login with quimbelo-show.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/example/quimbelo.motd
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The template service and timer, the target that stops every instance at once, and the system
# user they run as. systemd and systemd-sysusers look in PREFIX/lib under /usr and /usr/local
# alike; no instance is enabled until the administrator names one.
install(FILES
  ${PROJECT_SOURCE_DIR}/systemd/quimbelo@.service
  ${PROJECT_SOURCE_DIR}/systemd/quimbelo@.timer
  ${PROJECT_SOURCE_DIR}/systemd/quimbelo.target
  DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/systemd/quimbelo.sysusers
  DESTINATION lib/sysusers.d RENAME quimbelo.conf)
