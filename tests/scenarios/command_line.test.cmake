cmake_minimum_required(VERSION 3.25)
# Arguments of a case are separated by commas.
# Exit status of the command: 0 success, 1 a run that failed, 2 a bad command line (one line that
# points to --help).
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
  "2|--bogus|--bogus (see camp --help)"
  "2|play,--nope|--nope (see camp --help)"
  "2|run|scenario is required (see camp --help)"
  "2|play,--seconds,-1|--seconds: expected seconds, a number of 0 or more (e.g. 1.5), got '-1' (see camp --help)"
  "2|play,--seconds,soon|got 'soon'"
  "0|play,--help|Let the autopilot play the game by itself"
  "1|run,${DIR}|is a folder, not a scenario file"
  "1|run,${WORK}/missing.json|missing.json: cannot open file"
  "1|run,${demo},--data-dir,${WORK}/plain/sub|data dir '"
  "1|run,${demo},--trace,${WORK}/no/such/dir/t.jsonl|cannot write the trace file"
  "0|run,${demo},--seed,5,--trace,${WORK}/t.jsonl|"
  "0|play,--headless,--seconds,1.5,--data-dir,${WORK}/play|played scene 'scenes/camp': 90 frames"
  "0|play,--headless,--seconds,1.5,--autopilot,--scene,walk,--data-dir,${WORK}/play|result: unfinished after 1.5 s of game time"
  "1|play,--headless,--trace,${WORK}/no/such/dir/t.jsonl,--data-dir,${WORK}/play|cannot write the trace file"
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
  if(NOT status EQUAL 0)
    string(STRIP "${err}" stripped)
    string(FIND "${stripped}" "\n" newline)
    if(NOT newline EQUAL -1)
      message(FATAL_ERROR "camp ${args}: more than one line on stderr:\n${err}")
    endif()
  endif()
endforeach()

# A missing assets folder is named.
execute_process(COMMAND ${CMAKE_COMMAND} -E env CAMP_ASSETS_DIR=${WORK}/no-assets ${CAMP} run ${demo}
                RESULT_VARIABLE status ERROR_VARIABLE err)
string(FIND "${err}" "assets folder '${WORK}/no-assets' does not exist" at)
if(NOT status EQUAL 1 OR at EQUAL -1)
  message(FATAL_ERROR "missing assets folder: exit status ${status}: ${err}")
endif()
