cmake_minimum_required(VERSION 3.25)
# Values and assets a scene file would refuse are refused before the run too, even where the run
# would never reach them: exit status 1, one line on stderr naming the file and the JSON path.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(cases
  "abstract-set.run.json|abstract-set.run.json: steps[1].value: expected a boolean"
  "string-sub-path.run.json|string-sub-path.run.json: steps[1].set: 'Camp/Walker:DemoBeacon.message.foo' can never exist: a string has no 'foo'"
  "vector-sub-path.run.json|vector-sub-path.run.json: steps[1].set: 'Camp/Walker:Transform.position.x' can never exist: an array has no 'x'"
  "bad-layer.run.json|bad-layer.run.json: steps[1].value: layer 99 is not a layer (0 to 31)"
  "bad-tag.run.json|bad-tag.run.json: steps[1].value: unknown tag 'NoTag'"
  "runtime-field.run.json|runtime-field.run.json: sceneInline: objects[0].components[0].Count: 'Count' of DemoBeacon is run-time state"
  "unused-prefab.run.json|unused-prefab.run.json: assetsInline.prefabs/Unused: components[0].type: unknown type 'Nope'"
  "unused-asset.run.json|unused-asset.run.json: assetsInline.data/Unused: type: unknown type 'Nope'"
  "self-prefab.run.json|self-prefab.run.json: assetsInline.prefabs/Loop: children[0].children[0].prefab: prefab 'prefabs/Loop' contains itself")
include(${DIR}/refused_case.cmake)
expect_refused_cases(${cases})
