# cmake -DPAGE=file.1 -DCHECK="program;options..." -P check_manual_page.cmake
# Renders one manual page with the given command and fails on a non-zero
# exit or on anything written to standard error (every warning).
execute_process(COMMAND ${CHECK} ${PAGE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "${CHECK} ${PAGE} failed (${rc}):\n${err}")
endif()
