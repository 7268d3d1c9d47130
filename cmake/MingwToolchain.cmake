# The part of the mingw-w64 toolchain files (cmake/mingw-w64-<arch>.cmake)
# that the architectures share; CMAKE_SYSTEM_PROCESSOR names the one.
# Debian's compilers of the POSIX thread model, whose C++ runtime has
# std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(RMK40_MINGW_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${RMK40_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RMK40_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RMK40_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${RMK40_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
