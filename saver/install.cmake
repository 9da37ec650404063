# make install, the saver: where XScreenSaver and the desktops look for a
# display program, under CMAKE_INSTALL_PREFIX.
#
#   libexec/xscreensaver/vorlume-saver              the first build's saver
#   share/xscreensaver/config/vorlume-saver.xml     its settings-dialog description
#   share/applications/screensavers/vorlume-saver.desktop
#                                                   its entry for the desktops'
#                                                   screensaver settings
#   share/man/man6/vorlume-saver.6                  its manual

include(GNUInstallDirs)

install(TARGETS vorlume_saver_first RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${PROJECT_SOURCE_DIR}/saver/resources/vorlume-saver.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/vorlume-saver.6
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The entry names the program by its full path under the prefix given when
# installing.
install(CODE "
  set(VORLUME_SAVER_PROGRAM
      \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/vorlume-saver\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/screensavers/vorlume-saver.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/saver/resources/vorlume-saver.desktop.in\" \"\${entry}\" @ONLY)
")
