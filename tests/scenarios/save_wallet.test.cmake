cmake_minimum_required(VERSION 3.25)
# A broken save is logged, moved aside and replaced by a fresh record; coins are stored under
# "Coins" at once; SaveGame writes the save file.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CAMP} run ${DIR}/save_wallet.run.json --trace ${WORK}/trace.jsonl RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "camp run exited with ${status}: ${errors}")
endif()
file(READ ${WORK}/trace.jsonl trace)

function(expect pattern what)
  string(REGEX MATCH "${pattern}" found "${trace}")
  if(NOT found)
    message(FATAL_ERROR "the trace lacks ${what} (${pattern}):\n${trace}")
  endif()
endfunction()

expect("\"ev\":\"log\",\"level\":\"error\",\"msg\":\"Save file 'Saves/save.json' cannot be loaded[^\n]*kept as 'save.json.corrupt'" "the logged broken save")
expect("\"ev\":\"file\",\"op\":\"move\",\"path\":\"Saves/save.json\",\"to\":\"Saves/save.json.corrupt\"" "the save moved aside")
expect("\"path\":\"Save:DataPersistenceManager._gameData.CollectiblesData\",\"value\":\\[0,0,0,0,0,0,0,0\\]" "a fresh record")
expect("\"ev\":\"pref\",\"key\":\"Coins\",\"value\":150" "the coins stored")
expect("\"path\":\"Coins:Text.text\",\"value\":\"150\"" "the counted balance")
expect("\"ev\":\"file\",\"op\":\"write\",\"path\":\"Saves/save.json\"" "the save written by SaveGame")
