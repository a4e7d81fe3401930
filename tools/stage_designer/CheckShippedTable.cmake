# Regenerates the stage table from the design and compares it byte for byte with the shipped one.
execute_process(COMMAND "${DESIGNER}" "${DESIGN}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "stage_designer failed on ${DESIGN}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${SHIPPED}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${SHIPPED} is not the output of ${DESIGN}; regenerate it with:\n"
                      "  stage_designer ${DESIGN} ${SHIPPED}")
endif()
