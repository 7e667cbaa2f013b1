cmake_minimum_required(VERSION 3.25)
# Arguments of a case are separated by commas.
# Exit status of the command: 0 success, 1 a run that failed, 2 a bad command line (with the usage).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/play)
file(WRITE ${WORK}/plain "not a folder")
file(MAKE_DIRECTORY ${WORK}/broken)
file(WRITE ${WORK}/broken/settings.json "{\"platform\": ")
file(WRITE ${WORK}/play/settings.json "{\"platform\": {\"os\": \"ios\", \"internet\": false}}")
set(demo ${DIR}/demo.run.json)
set(cases
  "0|--help|camp run"
  "0|--version|camp 0"
  "2||expected a command"
  "2|--bogus|Usage:"
  "2|play,--nope|Usage:"
  "2|run|Usage:"
  "2|play,--seconds,-1|Usage:"
  "1|run,${WORK}/missing.json|missing.json: cannot open file"
  "1|run,${demo},--data-dir,${WORK}/plain/sub|data dir '"
  "1|run,${demo},--trace,${WORK}/no/such/dir/t.jsonl|cannot write the trace file"
  "0|run,${demo},--seed,5,--trace,${WORK}/t.jsonl|"
  "0|play,--headless,--seconds,1.5,--data-dir,${WORK}/play|played scene 'scenes/walk': 90 frames"
  "0|play,--headless,--seconds,1.5,--autopilot,--data-dir,${WORK}/play|Player at (0.00, 2.00, 4.55), heading 0"
  "1|play,--headless,--scene,nope,--data-dir,${WORK}/play|nope.scene.json"
  "1|play,--headless,--data-dir,${WORK}/broken|settings.json: not valid JSON")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 expectedStatus)
  list(GET parts 1 args)
  list(GET parts 2 text)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${CAMP} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expectedStatus)
    message(FATAL_ERROR "camp ${args}: exit status ${status}, expected ${expectedStatus}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "camp ${args}: output lacks '${text}':\n${out}${err}")
  endif()
endforeach()
