# Writes the import libraries of RMK40.DLL from RMK40.def: libRMK40.dll.a for
# MinGW and RMK40.lib for MSVC. On 32-bit Windows a caller of a stdcall
# function links its decorated name (_RMK40Init@4) while the DLL exports the
# undecorated one, so the decorations are taken from the library's objects
# and every name of the .def must have one there.
# Arguments: NM, DLLTOOL, DEF, OBJECTS (a static library), DECORATE (ON for
# i686), DLL_A, LIB, WORK (a folder for the decorated .def).
file(STRINGS ${DEF} lines REGEX "^    [A-Za-z_0-9]+$")
set(def "LIBRARY RMK40.DLL\nEXPORTS\n")
if(DECORATE)
  execute_process(COMMAND ${NM} -g --defined-only ${OBJECTS} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
endif()
foreach(line ${lines})
  string(STRIP "${line}" name)
  if(DECORATE)
    string(REGEX MATCH " T _${name}@[0-9]+" found "${symbols}")
    if(NOT found)
      message(FATAL_ERROR "${name} of ${DEF} is no stdcall function of the library")
    endif()
    string(REGEX REPLACE "^ T _" "" name "${found}")
  endif()
  string(APPEND def "    ${name}\n")
endforeach()
file(WRITE ${WORK}/RMK40-import.def "${def}")
set(kill)
if(DECORATE)
  set(kill -k)
endif()
foreach(library ${DLL_A} ${LIB})
  execute_process(COMMAND ${DLLTOOL} -d ${WORK}/RMK40-import.def -D RMK40.DLL ${kill} -l ${library}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
