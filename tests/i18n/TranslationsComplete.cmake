# lupdate takes the sources' texts into a copy of the .ts file, as the target
# update_translations does with the file itself. The copy must then equal the
# file (no text added, changed or gone since the last update), and lrelease
# must find no text in it without a finished translation.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TRANSLATIONS} NAME)
set(copy ${WORK}/${name})
file(COPY_FILE ${TRANSLATIONS} ${copy})

execute_process(COMMAND ${LUPDATE} ${LUPDATE_OPTIONS} @${SOURCES} -ts ${copy}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}):\n${output}")
endif()

file(READ ${copy} updated)
string(REGEX MATCHALL "<name>[^<]*</name>|<source>[^<]*</source>[ \n]*<translation type=\"unfinished\"" entries "${updated}")
set(context "")
set(untranslated "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^<name>([^<]*)</name>$")
    set(context ${CMAKE_MATCH_1})
  elseif(entry MATCHES "<source>([^<]*)</source>")
    string(APPEND untranslated "  ${context}: ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(untranslated)
  message(FATAL_ERROR "Texts without English (run the target update_translations and translate them in ${TRANSLATIONS}):\n${untranslated}")
endif()

execute_process(COMMAND ${LRELEASE} ${copy} -qm ${WORK}/check.qm
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
message(STATUS "${report}")
if(NOT status EQUAL 0 OR NOT report MATCHES "\\(([0-9]+) finished and 0 unfinished\\)" OR CMAKE_MATCH_1 EQUAL 0
   OR report MATCHES "Ignored")
  message(FATAL_ERROR "lrelease counts texts without a finished translation (${status}):\n${report}")
endif()

file(READ ${TRANSLATIONS} checked_in)
if(NOT checked_in STREQUAL updated)
  message(FATAL_ERROR "${TRANSLATIONS} does not hold the sources' texts as they are now: run the target update_translations")
endif()
