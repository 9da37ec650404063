# make install: both builds' programs and recorders, the desktop entry and the
# icon, under CMAKE_INSTALL_PREFIX (or cmake --install's --prefix).
#
#   bin/vorlume, bin/vorlume-record              the first build
#   libexec/vorlume/second/vorlume, .../vorlume-record
#                                                the second build, under its
#                                                own name: a program calls
#                                                itself by its file's name
#   share/applications/vorlume.desktop           starts the first build; its
#                                                action "Second Build" the other
#   share/icons/hicolor/32x32/apps/vorlume.png   the window's icon
#   share/icons/hicolor/{48x48,128x128,256x256}/apps/vorlume.png,
#   share/icons/hicolor/scalable/apps/vorlume.svg
#                                                the launcher's icon drawn
#                                                from the same design at
#                                                build time (tools/)
#   share/man/man1/vorlume.1, vorlume-record.1   the manuals (docs/man)
#   share/doc/vorlume/LICENSE                    the licence, which every copy
#                                                must carry
#   share/metainfo/io.github.vorlume.Vorlume.metainfo.xml
#                                                what software centres list
#
# app/resources/vorlume.png is app/resources/vorlume.ico as PNG, made with
#   convert app/resources/vorlume.ico -strip app/resources/vorlume.png
# (the install test checks that both hold the same pixels).

include(GNUInstallDirs)

install(TARGETS vorlume_first vorlume_record_first
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vorlume_second vorlume_record_second
  RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vorlume/second)
install(FILES ${PROJECT_SOURCE_DIR}/app/resources/vorlume.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
foreach(side 48 128 256)
  install(FILES ${VORLUME_LAUNCHER_ICON_DIR}/vorlume-${side}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
    RENAME vorlume.png)
endforeach()
install(FILES ${VORLUME_LAUNCHER_ICON_DIR}/vorlume.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/vorlume.1 ${PROJECT_SOURCE_DIR}/docs/man/vorlume-record.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlume)
install(FILES ${PROJECT_SOURCE_DIR}/app/resources/io.github.vorlume.Vorlume.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The entry names the programs by their full paths, so the prefix is the one
# given when installing, not when configuring.
install(CODE "
  set(VORLUME_FIRST_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vorlume\")
  set(VORLUME_SECOND_PROGRAM
      \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/vorlume/second/vorlume\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/vorlume.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/app/resources/vorlume.desktop.in\" \"\${entry}\" @ONLY)
")
