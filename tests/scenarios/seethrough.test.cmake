cmake_minimum_required(VERSION 3.25)
# See-through by zone: the roof between camera and player turns see-through and hides its zone's
# contents (other zones stay), then comes back when the player leaves; two runs, one trace.
include(${DIR}/camp_trace.cmake)
run_scenario_twice(seethrough)
set(expected
  [=["f":30,"ev":"probe","path":"HutRoof:AutoTransparent._isVisible","value":true}]=]
  [=["f":30,"ev":"probe","path":"HutShelf:SeeThroughObject._isVisible","value":false}]=]
  [=["f":30,"ev":"probe","path":"HutShelf:MeshRenderer.enabled","value":false}]=]
  [=["f":30,"ev":"probe","path":"LabTable:MeshRenderer.enabled","value":true}]=]
  [=["f":150,"ev":"probe","path":"HutRoof:AutoTransparent._isVisible","value":false}]=]
  [=["f":150,"ev":"probe","path":"HutShelf:SeeThroughObject._isVisible","value":true}]=]
  [=["f":150,"ev":"probe","path":"HutShelf:MeshRenderer.enabled","value":true}]=])
foreach(line IN LISTS expected)
  string(FIND "${trace}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace lacks\n${line}\n---- trace:\n${trace}")
  endif()
endforeach()
