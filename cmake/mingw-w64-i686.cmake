# Cross build for i686 Windows with Debian's mingw-w64 (the POSIX thread
# model, whose C++ runtime has std::thread and std::mutex):
#   cmake -S . -B build-win-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# Only the library, rmk40ctl and the C example are built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(RMK40_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${RMK40_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RMK40_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RMK40_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${RMK40_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
