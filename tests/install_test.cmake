# Installs the build into a fresh temporary prefix and checks the tree as a user meets it:
# the programs, the default module as data.ZEB, the desktop entry pointing into that prefix
# (valid, with its icon), every manual page read on its own; then the installed recorder
# plays the show with its music from the data folder as a user who cannot write there.
# cmake -DBUILD_DIR=... -DMODULE=... -DWINDOW=ON|OFF -P install_test.cmake
if(DEFINED ENV{TMPDIR})
  set(tmp $ENV{TMPDIR})
else()
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(prefix ${tmp}/korb-install-${tag})
file(REMOVE_RECURSE ${prefix})

set(recordings ${prefix}-out)  # where that user's recording goes
file(REMOVE_RECURSE ${recordings})

function(fail what)
  file(REMOVE_RECURSE ${prefix} ${recordings})
  message(FATAL_ERROR "${what}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("install failed (${rc}): ${out}${err}")
endif()

set(pages share/man/man6/intro_korb.6 share/man/man6/intro_korb_silent.6
          share/man/man6/intro_korb_record.6)
set(icons share/icons/hicolor/48x48/apps/intro_korb.png
          share/icons/hicolor/128x128/apps/intro_korb.png
          share/icons/hicolor/256x256/apps/intro_korb.png)
set(expected bin/intro_korb_record share/intro_korb/data.ZEB ${pages} ${icons})
if(WINDOW)
  list(APPEND expected bin/intro_korb bin/intro_korb_silent
       share/applications/intro_korb.desktop)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${prefix}/${f})
    fail("not installed: ${f}")
  endif()
endforeach()

file(SHA256 ${MODULE} module_hash)
file(SHA256 ${prefix}/share/intro_korb/data.ZEB installed_hash)
if(NOT module_hash STREQUAL installed_hash)
  fail("data.ZEB is not the default module ${MODULE}")
endif()

foreach(icon ${icons})
  file(READ ${prefix}/${icon} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    fail("${icon} is no PNG picture")
  endif()
endforeach()

if(WINDOW)
  file(READ ${prefix}/share/applications/intro_korb.desktop desktop)
  foreach(line "Path=${prefix}/share/intro_korb\n"
               "Exec=env ULTRASND=240,1,1,11,5 ${prefix}/bin/intro_korb\n" "Type=Application\n"
               "Icon=intro_korb\n")
    string(FIND "${desktop}" "${line}" at)
    if(at EQUAL -1)
      fail("the desktop entry lacks ${line}: ${desktop}")
    endif()
  endforeach()
  execute_process(COMMAND desktop-file-validate ${prefix}/share/applications/intro_korb.desktop
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    fail("desktop-file-validate (${rc}): ${out}${err}")
  endif()
endif()

# Every page as man shows it, alone (no page may lean on another's file), without a warning.
foreach(page ${pages})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 man --warnings -l ${prefix}/${page}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  string(FIND "${text}" "intro_korb_record [recorder-options] -- [option]" at)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR at EQUAL -1)
    fail("man -l ${page}: exit ${rc}, ${err}${text}")
  endif()
endforeach()

# The installed recorder runs on its own.
execute_process(COMMAND ${prefix}/bin/intro_korb_record -h
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "usage: intro_korb_record" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  fail("installed intro_korb_record -h: exit ${rc}, ${out}${err}")
endif()

# The show from the data folder, as the desktop entry starts it, by a user who may read the
# installed files and write none of them (root's rights would hide a module that cannot be
# written): the music plays.
set(data ${prefix}/share/intro_korb)
file(MAKE_DIRECTORY ${recordings})
file(CHMOD ${recordings} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid EQUAL 0)
  set(as_user setpriv --reuid=nobody --regid=nogroup --clear-groups)
else()
  file(CHMOD ${data} DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(CHMOD ${data}/data.ZEB PERMISSIONS OWNER_READ WORLD_READ)
  set(as_user)
endif()
execute_process(COMMAND ${as_user} sh -c "test ! -w . && test ! -w data.ZEB && test -r data.ZEB"
                WORKING_DIRECTORY ${data} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  fail("the user of the check may write in ${data} or cannot read data.ZEB")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ULTRASND=240,1,1,11,5 ${as_user}
                        ${prefix}/bin/intro_korb_record --wav ${recordings}/show.wav --max-frames 350
                WORKING_DIRECTORY ${data} RESULT_VARIABLE rc OUTPUT_VARIABLE text
                ERROR_VARIABLE err)
string(FIND "${err}" "no music" said)
if(NOT rc EQUAL 0 OR NOT said EQUAL -1)
  fail("the installed show from ${data}: exit ${rc}, ${err}")
endif()
execute_process(COMMAND sox ${recordings}/show.wav -n stat ERROR_VARIABLE stat RESULT_VARIABLE rc)
string(REGEX MATCH "RMS +amplitude: +([0-9.]+)" rms "${stat}")
if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_1 GREATER 0.01)
  fail("the installed show from ${data} is silent: ${stat}")
endif()
file(CHMOD ${data} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

file(REMOVE_RECURSE ${prefix} ${recordings})
