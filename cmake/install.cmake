# The installed show: the three programs, the default module as data.ZEB in the show's data
# folder, a desktop entry that starts the show in that folder (the program reads its module
# from the current folder) with its icon, and a manual page for the three programs.
include(GNUInstallDirs)

# The default module is named once, in scripts/module.sh.
file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/module.sh module_line REGEX "^DEFAULT_MODULE=")
string(REGEX REPLACE "^DEFAULT_MODULE=" "" module_path "${module_line}")
set(KORB_DEFAULT_MODULE ${module_path} CACHE FILEPATH "The module installed as data.ZEB")
set(KORB_DATA_DIR ${CMAKE_INSTALL_DATADIR}/intro_korb)

install(TARGETS intro_korb_record RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET intro_korb)
  install(TARGETS intro_korb intro_korb_silent RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(EXISTS ${KORB_DEFAULT_MODULE})
  install(FILES ${KORB_DEFAULT_MODULE} DESTINATION ${KORB_DATA_DIR} RENAME data.ZEB)
else()
  message(WARNING "${KORB_DEFAULT_MODULE} is missing: the install has no data.ZEB "
                  "(install the Debian package named in scripts/module.sh)")
endif()
# The one page under each program's name, whole, so that every copy reads alone (man -l).
foreach(page intro_korb intro_korb_silent intro_korb_record)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/intro_korb.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
          RENAME ${page}.6)
endforeach()
# The icon (made by scripts/icon.sh from the show's title picture) where desktops look.
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icon/intro_korb-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME intro_korb.png)
endforeach()

# The desktop entry names the folders of the prefix given at install time.
install(CODE "
  set(KORB_BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(KORB_DATA \"\${CMAKE_INSTALL_PREFIX}/${KORB_DATA_DIR}\")
  configure_file(${CMAKE_SOURCE_DIR}/dist/intro_korb.desktop.in
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/intro_korb.desktop\"
                 @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/intro_korb.desktop\")
")
