# The web build, made by scripts/web.sh with Debian's emscripten: both programs and the web
# host (src/host/web) in one WebAssembly module, korb.js + korb.wasm, and the page (web/)
# beside them in KORB_SITE_DIR, a folder any static file server can serve.
set(KORB_SITE_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Folder of the web page and its programs")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KORB_SITE_DIR})
foreach(cfg Debug Release RelWithDebInfo MinSizeRel)
  string(TOUPPER ${cfg} CFG)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY_${CFG} ${KORB_SITE_DIR})
endforeach()

# What every host shares, less the PNG writer (libpng) and the stop signals (no processes).
file(GLOB common_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/common/*.cpp)
list(FILTER common_sources EXCLUDE REGEX "/(png_writer|signals)\\.cpp$")
add_library(korb_host_common STATIC ${common_sources})
target_include_directories(korb_host_common PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(korb_host_common PUBLIC korb_pc korb_ultrasound)
target_include_directories(korb_host_common PRIVATE ${XXHASH_INCLUDE_DIR})

korb_library(korb_host_web src/host/web)
target_link_libraries(korb_host_web PUBLIC korb_host_common)

add_executable(intro_korb_web apps/intro_korb_web.cpp)
target_link_libraries(intro_korb_web PRIVATE korb_host_web korb_program_music korb_program_silent)
set_target_properties(intro_korb_web PROPERTIES OUTPUT_NAME korb SUFFIX .js)
# ASYNCIFY lets the program's own loops run unchanged: the host yields to the browser while
# the program waits for a retrace or delays. The page creates the module (createKorb) once
# the start gesture has been made and then calls main with the program's arguments.
target_link_options(intro_korb_web PRIVATE
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_NAME=createKorb -sENVIRONMENT=web -sINVOKE_RUN=0
  -sEXPORTED_RUNTIME_METHODS=callMain,UTF8ToString,FS,ENV
  -sEXPORTED_FUNCTIONS=_main,_free,_malloc
  -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH)

# The page: index.html, its scripts bundled into one (esbuild, from Debian), the sound card's
# AudioWorklet, the icon and the poster; then the single file that carries it all.
find_program(ESBUILD esbuild REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB page_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.js)
add_custom_command(
  OUTPUT ${KORB_SITE_DIR}/korb-page.js
  COMMAND ${ESBUILD} ${CMAKE_SOURCE_DIR}/web/korb-page.js --bundle --format=iife --target=es2020
          --log-level=warning --outfile=${KORB_SITE_DIR}/korb-page.js
  DEPENDS ${page_scripts})
set(page_outputs ${KORB_SITE_DIR}/korb-page.js)
foreach(pair "web/index.html:index.html" "web/korb-audio.js:korb-audio.js"
             "dist/icon/intro_korb-128.png:icon.png" "dist/poster.png:poster.png")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${KORB_SITE_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source}
                             ${KORB_SITE_DIR}/${name}
                     DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  list(APPEND page_outputs ${KORB_SITE_DIR}/${name})
endforeach()
add_custom_target(korb_page ALL DEPENDS ${page_outputs})

# intro_korb.html: the page with its program, scripts, icon and (when the site has one) its
# music inside, to play from the disk.
add_custom_target(korb_single_page ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/single_page.py ${KORB_SITE_DIR}
  DEPENDS korb_page intro_korb_web ${CMAKE_SOURCE_DIR}/scripts/single_page.py
  COMMENT "intro_korb.html")
