cmake_minimum_required(VERSION 3.25)
# The camp level's ledger comes from the save placed in the data dir, its counters show the counts
# abbreviated, and SaveGame writes every row back into Saves/save.json.
include(${DIR}/camp_trace.cmake)
run_scenario(camp_ledger)
expect_no_errors()

expect_probe("HUD/Wood:Text.text" "3")
expect_probe("HUD/BlueBerry:Text.text" "1.5k")
expect_probe("HUD/PurplePotion:Text.text" "2M")
expect_probe("HUD/StarFruit:Text.text" "0")
expect_probe("Manager/ResourceUIManager:ResourceUIManager.allResources[4].resourceCount" "2")
expect_event("file" "write" "Saves/save.json")

file(READ ${WORK}/data/Saves/save.json saved)
string(JSON slots GET "${saved}" CollectiblesData)
string(REGEX REPLACE "[ \n]" "" slots "${slots}")
if(NOT slots STREQUAL "[3,42,1500,0,2,0,0,2000000]")
  message(FATAL_ERROR "the save holds CollectiblesData ${slots}")
endif()
