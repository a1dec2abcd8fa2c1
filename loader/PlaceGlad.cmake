# Moves glad's generated loader below velmora/detail/ of the build's include folder, its own
# includes rewritten to that spelling, so that velmora::gl puts no top-level glad/ or KHR/ folder on
# a program's include path to shadow the program's own glad.
#   cmake -DGLAD_OUTPUT=<glad's --out-path> -DINCLUDE_DIR=<include folder> -DSOURCE=<gl.c> -P PlaceGlad.cmake
file(READ ${GLAD_OUTPUT}/include/glad/gl.h header)
string(REPLACE "#include <KHR/khrplatform.h>" "#include <velmora/detail/KHR/khrplatform.h>" header
               "${header}")
file(WRITE ${INCLUDE_DIR}/velmora/detail/glad/gl.h "${header}")
configure_file(${GLAD_OUTPUT}/include/KHR/khrplatform.h
               ${INCLUDE_DIR}/velmora/detail/KHR/khrplatform.h COPYONLY)
file(READ ${GLAD_OUTPUT}/src/gl.c source)
string(REPLACE "#include <glad/gl.h>" "#include <velmora/detail/glad/gl.h>" source "${source}")
file(WRITE ${SOURCE} "${source}")
