# Installs the build into a fresh temporary prefix and checks the tree: the programs, the
# default module as data.ZEB, the desktop entry pointing into that prefix, the manual pages;
# then runs the installed recorder once.
# cmake -DBUILD_DIR=... -DMODULE=... -DWINDOW=ON|OFF -P install_test.cmake
if(DEFINED ENV{TMPDIR})
  set(tmp $ENV{TMPDIR})
else()
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(prefix ${tmp}/korb-install-${tag})
file(REMOVE_RECURSE ${prefix})

function(fail what)
  file(REMOVE_RECURSE ${prefix})
  message(FATAL_ERROR "${what}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("install failed (${rc}): ${out}${err}")
endif()

set(expected bin/intro_korb_record share/intro_korb/data.ZEB share/man/man6/intro_korb.6
             share/man/man6/intro_korb_silent.6 share/man/man6/intro_korb_record.6)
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

if(WINDOW)
  file(READ ${prefix}/share/applications/intro_korb.desktop desktop)
  foreach(line "Path=${prefix}/share/intro_korb\n"
               "Exec=env ULTRASND=240,1,1,11,5 ${prefix}/bin/intro_korb\n" "Type=Application\n")
    string(FIND "${desktop}" "${line}" at)
    if(at EQUAL -1)
      fail("the desktop entry lacks ${line}: ${desktop}")
    endif()
  endforeach()
endif()

# The installed recorder runs on its own.
execute_process(COMMAND ${prefix}/bin/intro_korb_record -h
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "usage: intro_korb_record" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  fail("installed intro_korb_record -h: exit ${rc}, ${out}${err}")
endif()

file(REMOVE_RECURSE ${prefix})
