# Data files the programs read at start-up, made from the sources in data/.
# The Windows build writes them into the program folder beside the programs;
# the native build into its own data folder, where the tests find them.
if(ORBA_WIN32)
  set(ORBA_DATA_OUT ${ORBA_BIN_DIR})
else()
  set(ORBA_DATA_OUT ${CMAKE_BINARY_DIR}/data)
endif()
file(MAKE_DIRECTORY ${ORBA_DATA_OUT})

set(ORBA_DATA_FILES)
foreach(pair "orba_lng.txt;orba.lng" "orba_lnv.txt;orba.lnv" "orba_lnx.txt;orba.lnx")
  list(GET pair 0 src)
  list(GET pair 1 out)
  add_custom_command(
    OUTPUT ${ORBA_DATA_OUT}/${out}
    COMMAND sh ${CMAKE_SOURCE_DIR}/tools/mklng.sh ${CMAKE_SOURCE_DIR}/data/lang/${src} ${ORBA_DATA_OUT}/${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/lang/${src} ${CMAKE_SOURCE_DIR}/tools/mklng.sh
    COMMENT "Language file ${out}")
  list(APPEND ORBA_DATA_FILES ${ORBA_DATA_OUT}/${out})
endforeach()

# The multi-cell symbol definitions are read as they are.
add_custom_command(
  OUTPUT ${ORBA_DATA_OUT}/orba.bnm
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/orba.bnm ${ORBA_DATA_OUT}/orba.bnm
  DEPENDS ${CMAKE_SOURCE_DIR}/data/orba.bnm
  COMMENT "Symbol definitions orba.bnm")
list(APPEND ORBA_DATA_FILES ${ORBA_DATA_OUT}/orba.bnm)

# The compiled help file, made from the pages in docs/help by chmcmd (Free
# Pascal's help compiler, Debian's fp-utils), under the name the program's
# help front end opens by default.
# The pages show the pictures of the track grounds, one per palette variant,
# which the picture generator draws from the picture files at build time
# (cmake/gfxdata.cmake); mkhelp.py carries the ones the pages name.
set(ORBA_HELP_PICTURE_DIR ${CMAKE_BINARY_DIR}/help/pictures)
set(ORBA_HELP_PICTURES)
foreach(variant RANGE 0 22)
  if(variant LESS 10)
    set(variant 0${variant})
  endif()
  list(APPEND ORBA_HELP_PICTURES ${ORBA_HELP_PICTURE_DIR}/ground${variant}.bmp)
endforeach()
find_program(ORBA_CHMCMD chmcmd)
find_package(Python3 COMPONENTS Interpreter)
if(ORBA_CHMCMD AND Python3_Interpreter_FOUND)
  add_custom_command(
    OUTPUT ${ORBA_DATA_OUT}/orba.chm
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/mkhelp.py ${CMAKE_SOURCE_DIR}/docs/help/pages.txt
            ${CMAKE_BINARY_DIR}/help ${ORBA_CHMCMD} ${ORBA_DATA_OUT}/orba.chm ${ORBA_HELP_PICTURE_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/help/pages.txt ${CMAKE_SOURCE_DIR}/tools/mkhelp.py ${ORBA_HELP_PICTURES}
    COMMENT "Help file orba.chm")
  list(APPEND ORBA_DATA_FILES ${ORBA_DATA_OUT}/orba.chm)
else()
  message(WARNING "chmcmd (fp-utils) or Python 3 not found: no help file is built")
endif()

add_custom_target(orba_data ALL DEPENDS ${ORBA_DATA_FILES})
