# The BIOS fonts come from Debian's console fonts (package console-setup-linux). A tool of
# ours reads the PSF files and writes them out as code page 437 tables.
set(KORB_CONSOLEFONTS_DIR /usr/share/consolefonts CACHE PATH "Folder of the console fonts")
set(KORB_FONT8 ${KORB_CONSOLEFONTS_DIR}/Uni2-VGA8.psf.gz)
set(KORB_FONT8_FALLBACK ${KORB_CONSOLEFONTS_DIR}/FullCyrSlav-VGA8.psf.gz)
set(KORB_FONT16 ${KORB_CONSOLEFONTS_DIR}/Uni2-VGA16.psf.gz)
set(KORB_FONT16_FALLBACK ${KORB_CONSOLEFONTS_DIR}/FullCyrSlav-VGA16.psf.gz)
foreach(f ${KORB_FONT8} ${KORB_FONT8_FALLBACK} ${KORB_FONT16} ${KORB_FONT16_FALLBACK})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "Console font ${f} is missing: install the Debian package "
                        "console-setup-linux (apt-get install console-setup-linux).")
  endif()
endforeach()

add_executable(korb_fontembed tools/fontembed.cpp)
target_link_libraries(korb_fontembed PRIVATE ZLIB::ZLIB)
target_include_directories(korb_fontembed PRIVATE ${CMAKE_SOURCE_DIR}/src)
set(KORB_FONTS_CPP ${CMAKE_BINARY_DIR}/generated/fonts.cpp)
add_custom_command(
  OUTPUT ${KORB_FONTS_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND korb_fontembed --out ${KORB_FONTS_CPP} --font8 ${KORB_FONT8}
          --font8 ${KORB_FONT8_FALLBACK}          --font16 ${KORB_FONT16} --font16 ${KORB_FONT16_FALLBACK}
  DEPENDS korb_fontembed ${KORB_FONT8} ${KORB_FONT8_FALLBACK} ${KORB_FONT16} ${KORB_FONT16_FALLBACK}
  COMMENT "Embedding the VGA fonts from the console fonts")
