# Install layout and the Debian package. The installed game finds its assets in
# <prefix>/share/velumi, beside <prefix>/games, with no environment variable.
include(GNUInstallDirs)

set(_dist ${CMAKE_SOURCE_DIR}/dist)
# Debian keeps a package's documents under its own name.
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/velumi)

# Manual pages go into the package compressed, as Debian's policy wants them; gzip -n keeps the
# result the same from build to build (no name, no time stamp).
function(velumi_gzip_man page out_var)
  set(_out ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${_dist}/man/${page} > ${_out}
    DEPENDS ${_dist}/man/${page} VERBATIM)
  set(${out_var} ${_out} PARENT_SCOPE)
endfunction()
velumi_gzip_man(velumi.6 _man_game)
# The package's change log, compressed the same way.
set(_changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9n -c ${_dist}/debian/changelog > ${_changelog}
  DEPENDS ${_dist}/debian/changelog VERBATIM)
velumi_gzip_man(velumi-relay.8 _man_relay)
add_custom_target(velumi_man ALL DEPENDS ${_man_game} ${_man_relay} ${_changelog})
# Building the game (all scripts/package asks for) makes the pages too.
if(TARGET velumi)
  add_dependencies(velumi velumi_man)
endif()

# The game goes where Debian keeps games, with a link in bin so that "velumi" runs from any
# shell; it finds its assets from its own folder either way (<prefix>/games/../share/velumi).
if(TARGET velumi)
  install(TARGETS velumi RUNTIME DESTINATION games)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../games/velumi \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velumi\" SYMBOLIC)")
endif()
if(TARGET velumi-relay)
  install(TARGETS velumi-relay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Debian 12 keeps the units of its packages in /lib/systemd/system, outside the prefix.
  install(FILES ${_dist}/systemd/velumi-relay.service DESTINATION /lib/systemd/system)
  install(FILES ${_man_relay} DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velumi
        PATTERN "LICENSES.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/assets/LICENSES.md DESTINATION ${_docdir}
        RENAME ASSET-LICENSES.md)
install(FILES ${_dist}/debian/copyright ${_changelog} DESTINATION ${_docdir})
install(FILES ${_dist}/linux/velumi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_dist}/linux/org.velumi.Velumi.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_man_game} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_dist}/icons/velumi.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${_dist}/icons/velumi-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME velumi.png)
endforeach()
install(DIRECTORY ${_dist}/screenshots/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velumi/screenshots OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velumi)
set(CPACK_PACKAGE_VENDOR "The Velumi developers")
set(CPACK_PACKAGE_CONTACT "The Velumi developers <developers@velumi.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait memory card game")
# The summary is the first line of the Description field; this is the rest of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Cards lie face down; turn two: a pair bursts, a mismatch turns back.\nA 500-stage campaign with stars, an arcade run against the clock, two\nplayers on one device, and online matches through the bundled relay\nserver (velumi-relay, shipped with a disabled systemd unit).")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
