# RMK40.DLL: the library for Windows programs, with the exports of the public
# header under undecorated names (RMK40.def), a version resource, and the C++
# runtime linked in, so that it needs nothing beyond Windows' own DLLs. Beside
# it: libRMK40.dll.a for MinGW and RMK40.lib for MSVC.
configure_file(RMK40.rc.in ${CMAKE_CURRENT_BINARY_DIR}/RMK40.rc @ONLY)
add_library(rmk40 SHARED $<TARGET_OBJECTS:rmk40core> $<TARGET_OBJECTS:rmk40netport> $<TARGET_OBJECTS:rmk40port>
  RMK40.def ${CMAKE_CURRENT_BINARY_DIR}/RMK40.rc)
target_include_directories(rmk40 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(rmk40 PRIVATE winmm ws2_32)
set_target_properties(rmk40 PROPERTIES
  OUTPUT_NAME RMK40
  PREFIX ""
  SUFFIX ".DLL"
  IMPORT_PREFIX "lib"
  IMPORT_SUFFIX ".dll.a")
# The .def names the stdcall functions of 32-bit Windows without their
# decoration (RMK40Init for RMK40Init@4): the fix-up is wanted.
target_link_options(rmk40 PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--enable-stdcall-fixup)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(decorate ON)
else()
  set(decorate OFF)
endif()
add_custom_command(TARGET rmk40 POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL}
    -DDEF=${CMAKE_CURRENT_SOURCE_DIR}/RMK40.def -DOBJECTS=$<TARGET_FILE:rmk40core> -DDECORATE=${decorate}
    -DDLL_A=$<TARGET_LINKER_FILE:rmk40> -DLIB=$<TARGET_LINKER_FILE_DIR:rmk40>/RMK40.lib -DWORK=${CMAKE_CURRENT_BINARY_DIR}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/ImportLibraries.cmake
  VERBATIM)
