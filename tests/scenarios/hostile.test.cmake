cmake_minimum_required(VERSION 3.25)
# Hostile input: every case is refused with exit status 1 and one line on stderr naming the file
# and the JSON path (or line and column); none crashes or hangs. Refused runs leave the data dir
# as it was, and a second camp on a data dir in use is turned away.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/gen)

# Files nested 100,000 deep, in every place a scenario takes free JSON.
string(REPEAT "[" 100000 open)
string(REPEAT "]" 100000 close)
set(P [=["steps": [{"at": 0, "probe": "Camp/Walker:Transform.position"}]]=])
file(WRITE ${WORK}/gen/deep-prefs.run.json "{\"scene\": \"scenes/demo\", \"prefs\": {\"a\": ${open}1${close}}, ${P}}")
file(WRITE ${WORK}/gen/deep-files.run.json "{\"scene\": \"scenes/demo\", \"files\": {\"a.json\": ${open}${close}}, ${P}}")
file(WRITE ${WORK}/gen/deep-platform.run.json "{\"scene\": \"scenes/demo\", \"platform\": {\"ads\": ${open}${close}}, ${P}}")
file(WRITE ${WORK}/gen/deep-value.run.json
     "{\"scene\": \"scenes/demo\", \"steps\": [{\"at\": 0, \"set\": \"Camp/Walker:DemoBeacon.message\", \"value\": ${open}${close}}]}")
string(REPEAT "{\"children\": [" 16000 openObjects)
string(REPEAT "]}" 16000 closeObjects)
file(WRITE ${WORK}/gen/deep-children.run.json "{\"sceneInline\": {\"objects\": [${openObjects}${closeObjects}]}}")

# Prefabs instancing the next one twice per level (2^18 objects from a few kilobytes), and a
# chain of 70 prefabs each holding the next.
function(prefab_scenario file count each)
  set(assets "")
  foreach(i RANGE ${count})
    math(EXPR next "${i} + 1")
    set(children "")
    if(i LESS count)
      foreach(k RANGE 1 ${each})
        string(APPEND children "{\"prefab\": \"prefabs/P${next}\"},")
      endforeach()
      string(REGEX REPLACE ",$" "" children "${children}")
    endif()
    string(APPEND assets "\"prefabs/P${i}\": {\"children\": [${children}]},")
  endforeach()
  string(REGEX REPLACE ",$" "" assets "${assets}")
  file(WRITE ${WORK}/gen/${file} "{\"sceneInline\": {\"objects\": [{\"prefab\": \"prefabs/P0\"}]}, \"assetsInline\": {${assets}}}")
endfunction()
prefab_scenario(doubling-prefabs.run.json 18 2)
prefab_scenario(prefab-chain.run.json 70 1)

set(cases
  "pref-float.run.json|pref-float.run.json: prefs.Volume: expected a float within a float's range"
  "pref-int.run.json|pref-int.run.json: prefs.Coins: expected an integer from -2147483648 to 2147483647"
  "at-forever.run.json|at-forever.run.json: steps[0].at: expected seconds from 0 to 86400"
  "duration-forever.run.json|duration-forever.run.json: duration: expected seconds above 0 and at most 86400"
  "number-overflow.run.json|number-overflow.run.json: not valid JSON at line 2, column 14: number too large"
  "duplicate-key.run.json|duplicate-key.run.json: seed: duplicate key 'seed'"
  "duplicate-scene-key.run.json|duplicate-scene-key.run.json: sceneInline.objects[0].name: duplicate key 'name'"
  "long-index.run.json|long-index.run.json: steps[0].probe: index too large"
  "nul-path.run.json|nul-path.run.json: files.a\\u0000b: a file path may not contain a NUL character"
  "scene-outside.run.json|../../x.scene.json: refused: an asset path stays inside the assets folder"
  "float-field.run.json|float-field.run.json: sceneInline: objects[0].components[0].period: expected a number within a float's range"
  "layer-wraps.run.json|layer-wraps.run.json: sceneInline: objects[0].layer: unknown layer"
  "joystick-huge.run.json|joystick-huge.run.json: steps[0].joystick: expected an array of 2 numbers"
  "${WORK}/gen/deep-prefs.run.json|${WORK}/gen/deep-prefs.run.json: prefs.a[0]"
  "${WORK}/gen/deep-files.run.json|${WORK}/gen/deep-files.run.json: files.a.json[0]"
  "${WORK}/gen/deep-platform.run.json|${WORK}/gen/deep-platform.run.json: platform.ads[0]"
  "${WORK}/gen/deep-value.run.json|${WORK}/gen/deep-value.run.json: steps[0].value[0]"
  "${WORK}/gen/deep-children.run.json|${WORK}/gen/deep-children.run.json: sceneInline.objects[0].children[0]"
  "${WORK}/gen/doubling-prefabs.run.json|${WORK}/gen/doubling-prefabs.run.json: assetsInline.prefabs/P16: (top): the load creates more than 200000 objects"
  "${WORK}/gen/prefab-chain.run.json|${WORK}/gen/prefab-chain.run.json: assetsInline.prefabs/P")

# Runs camp with ARGN; checks exit status 1 and one stderr line starting with `message`.
function(expect_refused name message)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 120
                  WORKING_DIRECTORY ${DIR}/hostile)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "${name}: exit status ${status}, expected 1: ${errors}")
  endif()
  string(FIND "${errors}" "${message}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${name}: stderr should start with '${message}', got: ${errors}")
  endif()
  string(STRIP "${errors}" stripped)
  string(FIND "${stripped}" "\n" newline)
  if(NOT newline EQUAL -1)
    message(FATAL_ERROR "${name}: more than one line on stderr: ${errors}")
  endif()
endfunction()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 message)
  expect_refused(${file} "${message}" ${CAMP} run ${file})
endforeach()

# A refused run writes nothing into the data dir: not its files, not its prefs.
set(data ${WORK}/data)
file(MAKE_DIRECTORY ${data})
file(WRITE ${data}/prefs.json "{\"Coins\": 5}")
foreach(file refused-scene-writes-nothing.run.json refused-set-writes-nothing.run.json)
  execute_process(COMMAND ${CAMP} run ${file} --data-dir ${data} RESULT_VARIABLE status ERROR_QUIET OUTPUT_QUIET
                  WORKING_DIRECTORY ${DIR}/hostile)
  file(READ ${data}/prefs.json prefs)
  file(GLOB_RECURSE left RELATIVE ${data} LIST_DIRECTORIES true ${data}/*)
  if(NOT status EQUAL 1 OR NOT prefs STREQUAL "{\"Coins\": 5}" OR NOT left STREQUAL "prefs.json")
    message(FATAL_ERROR "${file}: status ${status}; the data dir changed: prefs '${prefs}', entries '${left}'")
  endif()
endforeach()

# Scenario files go through the file service: a linked folder leading out is refused.
file(MAKE_DIRECTORY ${WORK}/outside ${WORK}/linked)
file(CREATE_LINK ${WORK}/outside ${WORK}/linked/Saves SYMBOLIC)
expect_refused(linked-folder "linked-folder.run.json: files.Saves/out.txt: the path leaves the data dir"
               ${CAMP} run linked-folder.run.json --data-dir ${WORK}/linked)
if(EXISTS ${WORK}/outside/out.txt)
  message(FATAL_ERROR "linked-folder: a file was written through the link")
endif()

# One camp at a time on a data dir.
file(MAKE_DIRECTORY ${WORK}/locked)
file(REAL_PATH ${WORK}/locked locked)
expect_refused(locked "camp: data dir '${locked}' is in use by another camp"
               flock ${WORK}/locked ${CAMP} run ${DIR}/demo.run.json --data-dir ${WORK}/locked)

# settings.json in the data dir and project.json are read with the same reader.
file(MAKE_DIRECTORY ${WORK}/settings)
file(WRITE ${WORK}/settings/settings.json "{\"platform\": {\"os\": 1e400}}")
file(REAL_PATH ${WORK}/settings settings)
expect_refused(settings "${settings}/settings.json: not valid JSON at line 1, column 21: number too large"
               ${CAMP} play --headless --seconds 0.1 --data-dir ${WORK}/settings)
file(COPY ${DIR}/../../assets/ DESTINATION ${WORK}/assets)
file(WRITE ${WORK}/assets/project.json "{\"frameRate\": 1e400}")
expect_refused(project "project.json: not valid JSON at line 1, column 15: number too large"
               ${CMAKE_COMMAND} -E env CAMP_ASSETS_DIR=${WORK}/assets ${CAMP} run ${DIR}/demo.run.json)
