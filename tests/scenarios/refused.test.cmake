cmake_minimum_required(VERSION 3.25)
# A scenario that cannot run is refused before anything runs: exit status 1 and one line on
# stderr naming the file and the JSON path.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(cases
  "not-json.run.json|not-json.run.json: not valid JSON"
  "unknown-type.run.json|unknown-type.run.json: steps[0].probe: unknown component type 'NoSuchType'"
  "unknown-field.run.json|unknown-field.run.json: steps[1].probe: unknown field 'Foo' of DemoBeacon"
  "unknown-operation.run.json|unknown-operation.run.json: steps[1].call: unknown operation 'Fly' of DemoBeacon"
  "step-without-kind.run.json|step-without-kind.run.json: steps[0]: expected one of joystick, call, set, probe, move, pause, active, tap, quit"
  "step-of-two-kinds.run.json|step-of-two-kinds.run.json: steps[0]: a step has one kind, found \"probe\" and \"tap\""
  "unknown-step-key.run.json|unknown-step-key.run.json: steps[1].vlaue: unknown key 'vlaue' (expected one of: at, set, value)"
  "wrong-set-type.run.json|wrong-set-type.run.json: steps[1].value: expected a number"
  "read-only.run.json|read-only.run.json: steps[1].value: 'activeInHierarchy' is read-only"
  "wrong-arg-type.run.json|wrong-arg-type.run.json: steps[1].args[0]: expected a number"
  "wrong-arg-count.run.json|wrong-arg-count.run.json: steps[1].args: operation 'Ping' takes 0 arguments, 1 given"
  "late-step.run.json|late-step.run.json: steps[1].at: the step comes after the run's end"
  "escaping-file.run.json|escaping-file.run.json: files.../evil.txt: expected a file path inside the data dir"
  "bad-platform.run.json|bad-platform.run.json: platform.os: expected"
  "bad-stand-in.run.json|bad-stand-in.run.json: platform.ads.nonsense: unknown key"
  "bad-inline-scene.run.json|bad-inline-scene.run.json: sceneInline: objects[0].components[0].period: expected a number"
  "missing-scene.run.json|scenes/none.scene.json")
include(${DIR}/refused_case.cmake)
expect_refused_cases(${cases})
