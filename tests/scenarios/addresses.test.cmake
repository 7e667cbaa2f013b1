cmake_minimum_required(VERSION 3.25)
# Probes, sets and calls reach animator parameters, components through their base types and
# inactive objects; an address that does not resolve when its step runs gives an error line and
# the run goes on.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CAMP} run ${DIR}/addresses.run.json --trace ${WORK}/trace.jsonl
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}: ${errors}")
endif()
file(READ ${WORK}/trace.jsonl trace)
set(expected
  [=["ev":"probe","path":"Hero:Animator.IsMoving","value":false}
{"t":0.1,"f":6,"ev":"anim","object":"Hero","param":"IsMoving","value":true}
{"t":0.1,"f":6,"ev":"step","op":"set","path":"Hero:Animator.IsMoving","value":true}
{"t":0.1,"f":6,"ev":"probe","path":"Hero:Animator.IsMoving","value":true}
{"t":0.1,"f":6,"ev":"probe","path":"Hero:Animator.Nope","error":"no parameter 'Nope' of Animator"}
{"t":0.1,"f":6,"ev":"probe","path":"Hero:DemoBeacon.period","error":"object 'Hero' has no DemoBeacon"}]=]
  [=["ev":"probe","path":"Hidden/Child:Transform.localPosition[2]","value":3.0}
{"t":0.2,"f":12,"ev":"probe","path":"Hidden/Child:Behaviour.enabled","value":true}
{"t":0.2,"f":12,"ev":"step","op":"set","path":"Hidden/Child:Behaviour.enabled","value":false}
{"t":0.2,"f":12,"ev":"probe","path":"Hidden/Child:DemoBeacon.enabled","value":false}]=]
  [=["ev":"probe","path":"Hidden:GameObject.activeInHierarchy","value":true}
{"t":0.3,"f":18,"ev":"step","op":"call","path":"Hidden:GameObject.SetActive","args":[false]}
{"t":0.3,"f":18,"ev":"probe","path":"Hidden/Child:GameObject.activeInHierarchy","value":false}
{"t":0.4,"f":24,"ev":"step","op":"move","path":"Nobody","error":"no object at 'Nobody'"}]=])
foreach(lines IN LISTS expected)
  string(FIND "${trace}" "${lines}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace lacks\n${lines}\n---- trace:\n${trace}")
  endif()
endforeach()
