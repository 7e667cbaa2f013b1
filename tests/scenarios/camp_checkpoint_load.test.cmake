cmake_minimum_required(VERSION 3.25)
# Save a checkpoint from the screen the settings menu opens, harvest and spend, load it from its
# row: after the restart the ledger, the counters and the wallet are the checkpoint's, and the
# save file on disk is the checkpoint's copy (the restart did not save the old record over it).
# Two runs, one trace.
include(${DIR}/camp_trace.cmake)
run_scenario_twice(camp_checkpoint_load)
expect_no_errors()

set(ledger "Manager/ResourceUIManager:ResourceUIManager.allResources")
expect_probe("CheckPoints:Canvas.enabled" "OFF")
expect_probe("CheckPoints:Canvas.enabled" "ON" 1)
expect_probe("HUD/SettingsMenu:GameObject.active" "OFF")
expect_probe("CheckPoints/List/Content/before the harvest/Name:Text.text" "before the harvest")
expect_probe("CheckPoints:Canvas.enabled" "OFF" 2)

# Before the load: more wood, fewer coins than at the checkpoint.
foreach(line IN LISTS trace_lines)
  string(JSON ev ERROR_VARIABLE err GET "${line}" ev)
  string(JSON p ERROR_VARIABLE err GET "${line}" path)
  if(ev STREQUAL "probe" AND p STREQUAL "${ledger}[0].resourceCount")
    string(JSON wood GET "${line}" value)
    break()
  endif()
endforeach()
if(NOT wood GREATER 4)
  message(FATAL_ERROR "the harvest before the load gave no wood (count ${wood})")
endif()
expect_probe("Manager/CoinManager:CoinManager.coins" "7")

# After the restart: the checkpoint's holdings.
expect_probe("${ledger}[0].resourceCount" "4" 1)
expect_probe("${ledger}[2].resourceCount" "2")
expect_probe("HUD/Wood:Text.text" "4")
expect_probe("Manager/CoinManager:CoinManager.coins" "120" 1)
expect_probe("HUD/Coins:Text.text" "120")
expect_probe("CheckPoints:Canvas.enabled" "ON" 3)
expect_probe("CheckPoints:Canvas.enabled" "OFF" 4)  # hidden as the load begins
expect_probe("CheckPoints:Canvas.enabled" "OFF" 5)
expect_probe("CheckPoints/List/Content/before the harvest/Name:Text.text" "before the harvest" 1)

count_lines(loads ev scene)
if(NOT loads EQUAL 2)
  message(FATAL_ERROR "${loads} scene loads (the start and one restart expected)")
endif()

file(READ "${WORK}/trace-data/Saves/save.json" save)
string(JSON wood GET "${save}" CollectiblesData 0)
if(NOT wood EQUAL 4)
  message(FATAL_ERROR "the save file holds ${wood} wood after the load, not the checkpoint's 4")
endif()
foreach(left "Saves.loading" "Saves.old" "Checkpoints/.saving")
  if(EXISTS "${WORK}/trace-data/${left}")
    message(FATAL_ERROR "${left} was left behind")
  endif()
endforeach()
