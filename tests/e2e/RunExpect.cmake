# Runs the game once and checks its exit code and, when given, its output.
# -DEXE=… -DARGS="a;b;…" -DEXPECT_CODE=n [-DEXPECT_OUTPUT=regex] [-DREFUSE_OUTPUT=regex]
# [-DEXPECT_COUNT=n -DCOUNT_OF=regex]
execute_process(COMMAND ${EXE} ${ARGS}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT code EQUAL EXPECT_CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_CODE}\n${all}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT all MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "output does not match '${EXPECT_OUTPUT}'\n${all}")
endif()
if(DEFINED REFUSE_OUTPUT AND all MATCHES "${REFUSE_OUTPUT}")
  message(FATAL_ERROR "output matches '${REFUSE_OUTPUT}'\n${all}")
endif()
if(DEFINED COUNT_OF)
  string(REGEX MATCHALL "${COUNT_OF}" found "${all}")
  list(LENGTH found n)
  if(NOT n EQUAL EXPECT_COUNT)
    message(FATAL_ERROR "'${COUNT_OF}' found ${n} times, expected ${EXPECT_COUNT}\n${all}")
  endif()
endif()
