# Helpers of the scenario scripts: run a scenario, read its trace and look for probes, events
# and errors.

# Runs NAME.run.json in a fresh data dir under ${WORK} and reads its trace; fails on a refused run.
function(run_scenario name)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  execute_process(COMMAND ${CAMP} run ${DIR}/${name}.run.json --data-dir ${WORK}/data --trace ${WORK}/trace.jsonl
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "camp run exited with ${status}: ${errors}")
  endif()
  file(STRINGS ${WORK}/trace.jsonl lines)
  set(trace_lines "${lines}" PARENT_SCOPE)
endfunction()

function(read_trace file)
  file(STRINGS ${file} lines)
  set(trace_lines "${lines}" PARENT_SCOPE)
endfunction()

# Runs NAME.run.json twice, each in a fresh data dir (${WORK}/trace-data, then
# ${WORK}/again-data), and fails unless both runs give the same trace byte for byte; the first
# trace is read as by run_scenario.
function(run_scenario_twice name)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  foreach(copy trace again)
    execute_process(COMMAND ${CAMP} run ${DIR}/${name}.run.json --data-dir ${WORK}/${copy}-data --trace ${WORK}/${copy}.jsonl
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "camp run exited with ${status}: ${errors}")
    endif()
  endforeach()
  file(READ ${WORK}/trace.jsonl first)
  file(READ ${WORK}/again.jsonl second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs of the ${name} scenario gave different traces")
  endif()
  set(trace "${first}" PARENT_SCOPE)
  file(STRINGS ${WORK}/trace.jsonl lines)
  set(trace_lines "${lines}" PARENT_SCOPE)
endfunction()

# Sets `out` to the n-th probe line (0-based) of `path`; fails when there is none.
function(probe_line path n out)
  set(seen 0)
  foreach(line IN LISTS trace_lines)
    string(JSON ev ERROR_VARIABLE err GET "${line}" ev)
    string(JSON p ERROR_VARIABLE err GET "${line}" path)
    if(ev STREQUAL "probe" AND p STREQUAL path)
      if(seen EQUAL n)
        set(${out} "${line}" PARENT_SCOPE)
        return()
      endif()
      math(EXPR seen "${seen} + 1")
    endif()
  endforeach()
  message(FATAL_ERROR "no probe ${n} of ${path} in the trace")
endfunction()

# Sets `out` to the value of the n-th probe of `path` (JSON text for a vector or a list).
function(probe_value out path n)
  probe_line("${path}" ${n} line)
  string(JSON value GET "${line}" value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Sets `out` to element `index` of the n-th probe of `path` (a vector or a list).
function(probe_element out path n index)
  probe_line("${path}" ${n} line)
  string(JSON value GET "${line}" value ${index})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Sets `out` to the number of entries of the n-th probe of `path` (a list).
function(probe_length out path n)
  probe_line("${path}" ${n} line)
  string(JSON length LENGTH "${line}" value)
  set(${out} ${length} PARENT_SCOPE)
endfunction()

# Fails unless the n-th probe (0-based, default 0) of `path` has the value `expected`.
function(expect_probe path expected)
  set(n 0)
  if(ARGC GREATER 2)
    set(n ${ARGV2})
  endif()
  probe_value(value "${path}" ${n})
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "probe ${n} of ${path} is '${value}', expected '${expected}'")
  endif()
endfunction()

# Fails unless a line of kind `ev` has op `op` and path `path`.
function(expect_event ev op path)
  foreach(line IN LISTS trace_lines)
    string(JSON e ERROR_VARIABLE err GET "${line}" ev)
    string(JSON o ERROR_VARIABLE err GET "${line}" op)
    string(JSON p ERROR_VARIABLE err GET "${line}" path)
    if(e STREQUAL ev AND o STREQUAL op AND p STREQUAL path)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no ${ev} ${op} of ${path} in the trace")
endfunction()

# Fails unless the preference `key` was written with `value`.
function(expect_pref key value)
  foreach(line IN LISTS trace_lines)
    string(JSON e ERROR_VARIABLE err GET "${line}" ev)
    string(JSON k ERROR_VARIABLE err GET "${line}" key)
    string(JSON v ERROR_VARIABLE err GET "${line}" value)
    if(e STREQUAL "pref" AND k STREQUAL key AND v STREQUAL value)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no write of ${value} under the preference ${key} in the trace")
endfunction()

# Fails on any logged warning or error, and on any step that failed. A service's report of "no
# error" (the store review's "error":"none" after a victory) is no failure.
function(expect_no_errors)
  foreach(line IN LISTS trace_lines)
    string(JSON level ERROR_VARIABLE err GET "${line}" level)
    string(JSON failed ERROR_VARIABLE noError GET "${line}" error)
    if(level STREQUAL "error" OR level STREQUAL "warning" OR (NOT noError AND NOT failed STREQUAL "none"))
      message(FATAL_ERROR "the run logged: ${line}")
    endif()
  endforeach()
endfunction()

# Sets `out` to the number of trace lines whose every given KEY has the given VALUE, e.g.
# count_lines(sounds ev audio op play).
function(count_lines out)
  set(pairs ${ARGN})
  list(LENGTH pairs n)
  math(EXPR last "${n} - 1")
  set(count 0)
  foreach(line IN LISTS trace_lines)
    set(match TRUE)
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET pairs ${i} key)
      list(GET pairs ${j} value)
      string(JSON got ERROR_VARIABLE err GET "${line}" ${key})
      if(err OR NOT got STREQUAL value)
        set(match FALSE)
        break()
      endif()
    endforeach()
    if(match)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# Plays the camp headless by the autopilot with SEED for up to SECONDS, data in ${WORK}/NAME and
# the report in ${WORK}/NAME.json (more `camp play` options in the remaining arguments); fails on a
# failed play. Sets `report` (the report's text) and `out` (what the play printed).
function(play_autopilot seed seconds name)
  execute_process(COMMAND ${CAMP} play --autopilot --headless --seed ${seed} --seconds ${seconds}
                          --data-dir ${WORK}/${name} --report ${WORK}/${name}.json ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "camp play --autopilot exited with ${status}:\n${printed}${err}")
  endif()
  file(READ ${WORK}/${name}.json text)
  set(report "${text}" PARENT_SCOPE)
  set(out "${printed}" PARENT_SCOPE)
endfunction()

# Sets `out` to the game time of the first milestone `what` in the report text `report` whose
# detail is `detail` (any detail when empty), or to "" when there is none.
function(milestone_time out report what detail)
  set(${out} "" PARENT_SCOPE)
  string(JSON count LENGTH "${report}" milestones)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON w GET "${report}" milestones ${i} what)
    string(JSON d GET "${report}" milestones ${i} detail)
    if(w STREQUAL what AND (detail STREQUAL "" OR d STREQUAL detail))
      string(JSON t GET "${report}" milestones ${i} t)
      set(${out} ${t} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Fails unless the player was held at each stop: a stop is "probe,axis,least,most,floor" (the
# position probe, the axis walked: 0 for x, 2 for z, the least and most value on it and the least
# height). `where` says in the message what the player got past.
function(expect_player_held where)
  foreach(stop IN LISTS ARGN)
    string(REPLACE "," ";" fields "${stop}")
    list(GET fields 0 n)
    list(GET fields 1 axis)
    list(GET fields 2 least)
    list(GET fields 3 most)
    list(GET fields 4 floor)
    probe_element(along "Player:Transform.position" ${n} ${axis})
    probe_element(y "Player:Transform.position" ${n} 1)
    if(along LESS least OR along GREATER most OR y LESS floor)
      probe_value(at "Player:Transform.position" ${n})
      message(FATAL_ERROR "stop ${n}: the player at ${at}, past ${where}")
    endif()
  endforeach()
endfunction()
