cmake_minimum_required(VERSION 3.25)
# A small battle: behind the fade the camp hides and the player and armies move; the allies beat
# the first wave, the second joins after its interval and is beaten too, and no wave is left.
# Two runs, one trace (the allies' choice of enemy comes from the seeded random source).
include(${DIR}/camp_trace.cmake)
run_scenario_twice(battle)
expect_no_errors()
expect_probe("Camp:GameObject.active" "ON")
expect_probe("Camp:GameObject.active" "OFF" 1)
expect_probe("BattleArea/Wave1:Wave._joined" "ON")
expect_probe("BattleArea/Wave2:Wave._joined" "OFF")
expect_probe("BattleArea/Wave2:Wave._joined" "ON" 1)
expect_probe("BattleArea/Wave1:Wave._cleared" "ON")
expect_probe("BattleArea/Wave2:Wave._cleared" "ON")
set(expected
  [=["ev":"probe","path":"Armies/Blue:Transform.position","value":[0.0,0.0,-8.0]}]=]
  [=["f":720,"ev":"probe","path":"Manager/BattleController:BattleController.currentWaves","value":[]}]=])
foreach(line IN LISTS expected)
  string(FIND "${trace}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace lacks\n${line}")
  endif()
endforeach()
