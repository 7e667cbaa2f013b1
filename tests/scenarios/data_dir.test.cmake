cmake_minimum_required(VERSION 3.25)
# The scenario's prefs and files reach the data dir before the run starts; a corrupt preference
# file is logged, kept beside as prefs.json.corrupt, and the run goes on with an empty store.
# Without --data-dir a run uses a fresh temporary folder and leaves the default data dir alone.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(camp_run)
  execute_process(COMMAND ${CAMP} run ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "camp run ${ARGN}: exit status ${status}: ${errors}")
  endif()
endfunction()

function(expect_in file text)
  file(READ ${file} content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} lacks '${text}':\n${content}")
  endif()
endfunction()

camp_run(${DIR}/demo.run.json --data-dir ${WORK}/data)
expect_in(${WORK}/data/prefs.json [=["Coins": 120]=])
expect_in(${WORK}/data/prefs.json [=["Volume": 0.5]=])
expect_in(${WORK}/data/Saves/save.json [=["CollectiblesData": []=])
expect_in(${WORK}/data/notes.txt "hello")

file(WRITE ${WORK}/data/prefs.json "{\"Coins\": ")
camp_run(${DIR}/demo.run.json --data-dir ${WORK}/data --trace ${WORK}/trace.jsonl)
expect_in(${WORK}/data/prefs.json.corrupt "{\"Coins\": ")
expect_in(${WORK}/trace.jsonl [=["ev":"log","level":"error","msg":"PlayerPrefs: prefs.json is not valid JSON]=])
expect_in(${WORK}/data/prefs.json [=["Coins": 120]=])

set(ENV{CAMP_DATA_DIR} ${WORK}/default)
camp_run(${DIR}/demo.run.json)
if(EXISTS ${WORK}/default)
  message(FATAL_ERROR "a run without --data-dir wrote into the default data dir")
endif()
