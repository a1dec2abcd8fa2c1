# Shared by the MinGW-w64 toolchain files; VELMORA_MINGW_TRIPLE names the target, and
# VELMORA_MINGW_CLANG, when set, compiles with clang instead of the GCC cross compiler.
# The posix thread model is preferred (std::thread works); the win32 one serves as well.
foreach(variant posix win32 "")
  if(variant)
    set(suffix -${variant})
  else()
    set(suffix "")
  endif()
  find_program(VELMORA_MINGW_CXX ${VELMORA_MINGW_TRIPLE}-g++${suffix})
  if(VELMORA_MINGW_CXX)
    find_program(VELMORA_MINGW_CC ${VELMORA_MINGW_TRIPLE}-gcc${suffix})
    break()
  endif()
endforeach()
if(NOT VELMORA_MINGW_CXX)
  message(FATAL_ERROR "No ${VELMORA_MINGW_TRIPLE}-g++ found: install the MinGW-w64 cross compiler.")
endif()

if(VELMORA_MINGW_CLANG)
  # clang compiles for the same target with MinGW-w64's own C++ library and start-up files, found
  # beside the GCC cross compiler, and links with lld: the MinGW-w64 linker warns about every
  # type-name section that clang and the GCC-built C++ library size differently.
  find_program(VELMORA_CLANG_CXX clang++)
  find_program(VELMORA_CLANG_CC clang)
  if(NOT VELMORA_CLANG_CXX OR NOT VELMORA_CLANG_CC)
    message(FATAL_ERROR "No clang found: install clang.")
  endif()
  execute_process(COMMAND ${VELMORA_MINGW_CXX} -print-libgcc-file-name
                  OUTPUT_VARIABLE velmora_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(velmora_gcc_dir ${velmora_libgcc} DIRECTORY)
  set(velmora_cxx_headers ${velmora_gcc_dir}/include/c++)
  set(CMAKE_C_COMPILER ${VELMORA_CLANG_CC})
  set(CMAKE_CXX_COMPILER ${VELMORA_CLANG_CXX})
  set(CMAKE_C_COMPILER_TARGET ${VELMORA_MINGW_TRIPLE})
  set(CMAKE_CXX_COMPILER_TARGET ${VELMORA_MINGW_TRIPLE})
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${velmora_cxx_headers} \
-isystem ${velmora_cxx_headers}/${VELMORA_MINGW_TRIPLE} -isystem ${velmora_cxx_headers}/backward")
  # The posix thread model's C++ library needs winpthread, which clang adds with -pthread.
  set(velmora_clang_link "-fuse-ld=lld -pthread -L${velmora_gcc_dir}")
else()
  set(CMAKE_C_COMPILER ${VELMORA_MINGW_CC})
  set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_CXX})
  set(velmora_clang_link "")
endif()
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages installed for this target may live under any prefix (CMAKE_PREFIX_PATH), not only the sysroot.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Statically linked programs need none of MinGW-w64's run-time DLLs under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ ${velmora_clang_link}")

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  find_program(VELMORA_WINE NAMES wine64 wine)
else()
  find_program(VELMORA_WINE NAMES wine)
endif()
if(VELMORA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_WINE})
endif()
