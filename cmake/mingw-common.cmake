# Shared by the MinGW-w64 toolchain files; VELMORA_MINGW_TRIPLE names the target.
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

set(CMAKE_C_COMPILER ${VELMORA_MINGW_CC})
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_CXX})
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages installed for this target may live under any prefix (CMAKE_PREFIX_PATH), not only the sysroot.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Statically linked programs need none of MinGW-w64's run-time DLLs under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  find_program(VELMORA_WINE NAMES wine64 wine)
else()
  find_program(VELMORA_WINE NAMES wine)
endif()
if(VELMORA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_WINE})
endif()
