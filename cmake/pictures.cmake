# The two text pictures are kept readable in src/display/pictures/ and crunched at build time
# by a tool of ours into the byte arrays that display/pictures.h declares.
set(KORB_PICTURE_DIR ${CMAKE_SOURCE_DIR}/src/display/pictures)
set(KORB_PICTURE_SOURCES ${KORB_PICTURE_DIR}/imag.txt ${KORB_PICTURE_DIR}/imagedata.txt)

add_executable(korb_crunch tools/crunch.cpp)
target_include_directories(korb_crunch PRIVATE ${CMAKE_SOURCE_DIR}/src)
set(KORB_PICTURES_CPP ${CMAKE_BINARY_DIR}/generated/pictures.cpp)
add_custom_command(
  OUTPUT ${KORB_PICTURES_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND korb_crunch --out ${KORB_PICTURES_CPP} --picture IMAG ${KORB_PICTURE_DIR}/imag.txt
          --picture IMAGEDATA ${KORB_PICTURE_DIR}/imagedata.txt
  DEPENDS korb_crunch ${KORB_PICTURE_SOURCES}
  COMMENT "Crunching the text pictures")
