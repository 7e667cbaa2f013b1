cmake_minimum_required(VERSION 3.25)
# `tap` and `quit` steps of `camp run` (the steps recorded plays use).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CAMP} run ${DIR}/tap_quit.run.json --trace ${WORK}/trace.jsonl RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "camp run exited with ${status}: ${err}")
endif()
file(READ ${WORK}/trace.jsonl trace)
foreach(expected
    "\"msg\":\"lamp ping\""
    "\"error\":\"object 'Beacon' has no Button\""
    "\"error\":\"button 'Ping' does not take clicks now\""
    "\"error\":\"no object at 'HUD/Nothing'\""
    "\"op\":\"quit\"")
  string(FIND "${trace}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace lacks ${expected}:\n${trace}")
  endif()
endforeach()
string(REGEX MATCHALL "lamp ping" pings "${trace}")
list(LENGTH pings count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the button was clicked ${count} times, expected once:\n${trace}")
endif()
# The quit at 1.0 s ends the run after that frame: no later frame, so the probe at 2.0 never runs.
if(trace MATCHES "\"probe\"")
  message(FATAL_ERROR "the run went on after the quit:\n${trace}")
endif()
string(REGEX MATCHALL "\"f\":[0-9]+" frames "${trace}")
list(GET frames -1 last)
if(NOT last STREQUAL "\"f\":60")
  message(FATAL_ERROR "the last frame is ${last}, expected 60")
endif()
