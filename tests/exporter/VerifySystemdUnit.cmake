# systemd-analyze verify on one instance of the template unit; any remark fails.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${UNIT} text)
string(REPLACE "/usr/bin/rmk40-exporter" "${PROGRAM}" text "${text}")
file(WRITE ${WORK}/rmk40-exporter@.service "${text}")
# The unit's Documentation= page is not installed from a build tree: the
# package check verifies the unit with the installed page.
execute_process(COMMAND systemd-analyze verify --man=no ${WORK}/rmk40-exporter@dev-ttyUSB0.service
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify: ${result}\n${out}${err}")
endif()
