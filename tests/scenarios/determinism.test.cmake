cmake_minimum_required(VERSION 3.25)
# Two runs of one scenario and seed give byte-identical traces; without --trace the same trace
# goes to standard output. The trace holds the probes, and a path that does not resolve when its
# step runs gives an error line while the run goes on.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run a b)
  execute_process(COMMAND ${CAMP} run ${DIR}/demo.run.json --trace ${WORK}/${run}.jsonl
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${status}: ${errors}")
  endif()
endforeach()
execute_process(COMMAND ${CAMP} run ${DIR}/demo.run.json RESULT_VARIABLE status OUTPUT_VARIABLE stdoutTrace ERROR_QUIET)

file(READ ${WORK}/a.jsonl a)
file(READ ${WORK}/b.jsonl b)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "the two traces differ:\n${a}\n----\n${b}")
endif()
if(NOT stdoutTrace STREQUAL a)
  message(FATAL_ERROR "the trace on standard output differs from the trace file:\n${stdoutTrace}")
endif()

set(expected
  [=[{"t":0.0,"f":0,"ev":"scene","op":"load","name":"demo"}]=]
  [=["f":90,"ev":"probe","path":"Camp/Walker:Transform.position[0]","value":1.9999994}]=]
  [=["ev":"log","level":"info","msg":"lamp ping"}]=]
  [=["ev":"probe","path":"Camp/Walker:Transform.localScale","value":[1.0,2.0,1.0]}]=]
  [=["ev":"probe","path":"Camp/Beacon:DemoBeacon.Count","value":1}]=]
  [=["ev":"probe","path":"Camp/Missing:Transform.position","error":"no object at 'Camp/Missing'"}]=]
  [=["ev":"step","op":"set","path":"Camp/Walker:Transform.localScale[7]","error":"the value has no [7]"}]=]
  [=["f":174,"ev":"probe","path":"Camp/Beacon:DemoBeacon.spinSpeed","value":90.0}]=])
foreach(line IN LISTS expected)
  string(FIND "${a}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace lacks ${line}:\n${a}")
  endif()
endforeach()
