cmake_minimum_required(VERSION 3.25)
# The water crossing of the camp level: Unlock6 opens it (and star fruit at the counter); the
# player dives off the shore, swims across, is lifted to the far bank, walks out of the water
# animation, passes the gate, which turns solid, cuts star fruit behind it and is stopped by the
# gate on the way back. The platform sinks again once the player has left it on the bank.
include(${DIR}/camp_trace.cmake)
run_scenario(camp_water)
expect_no_errors()

expect_probe("Level1/WaterCrossing:GameObject.active" "OFF")
expect_probe("Level1/LakeFence:GameObject.active" "OFF")
expect_probe("Level1/WaterCrossing:GameObject.active" "ON" 1)
expect_probe("Level1/ResourceArea3:GameObject.active" "ON")
expect_probe("Level1/SellArea:SellArea.sellableResources.shopResources[3].isUnlocked" "ON")
expect_probe("Player:PlayerController.IsPlayerOnWaterGround" "ON")
expect_probe("Level1/WaterCrossing/Platform:Platform.IsAtTop" "OFF")
expect_probe("Level1/WaterCrossing/Platform:Platform.IsAtTop" "ON" 1)
expect_probe("Player:PlayerController.CanControl" "ON")
expect_probe("Level1/WaterCrossing/Gate:BoxCollider.isTrigger" "OFF")
expect_probe("Level1/WaterCrossing/Platform:Platform._canGoUp" "ON")

# Game time of the first trace line whose fields `key1`, `key2` have the values given.
function(first_time out ev key1 value1 key2 value2)
  foreach(line IN LISTS trace_lines)
    string(JSON e ERROR_VARIABLE err GET "${line}" ev)
    string(JSON v1 ERROR_VARIABLE err GET "${line}" ${key1})
    string(JSON v2 ERROR_VARIABLE err GET "${line}" ${key2})
    if(e STREQUAL ev AND v1 STREQUAL value1 AND v2 STREQUAL value2)
      string(JSON t GET "${line}" t)
      set(${out} ${t} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no ${ev} line with ${key1} ${value1} and ${key2} ${value2}")
endfunction()


# Dive at the shore, then the splash in the water: sound, splash, wave trail, dive over.
first_time(dive anim param IsDiving value ON)
first_time(smoke_off particles object Player/SmokeTrail op stop)
first_time(splash particles object Player/Splash op play)
first_time(sound audio clip WaterSplash op play)
first_time(waves particles object Player/WaveTrail op play)
first_time(dived anim param IsDiving value OFF)
first_time(walk anim param Walk value ON)
if(NOT smoke_off EQUAL dive OR NOT dive LESS splash OR NOT sound EQUAL splash OR NOT waves EQUAL splash OR NOT dived EQUAL splash)
  message(FATAL_ERROR "dive at ${dive} (smoke off ${smoke_off}), splash ${splash}, sound ${sound}, waves ${waves}, dive over ${dived}")
endif()
if(NOT walk GREATER splash)
  message(FATAL_ERROR "the walk-out came at ${walk}, before the swim at ${splash}")
endif()

# The platform at the top at 11 s, back down at 15 s.
probe_element(top "Level1/WaterCrossing/Platform:Transform.position" 0 1)
probe_element(bottom "Level1/WaterCrossing/Platform:Transform.position" 1 1)
if(NOT top EQUAL 1.5 OR NOT bottom EQUAL -1.5)
  message(FATAL_ERROR "platform at ${top} when up, ${bottom} when lowered")
endif()

# Behind the gate on the far bank's height, cutting star fruit; on the way back the gate holds.
probe_element(far_z "Player:Transform.position" 1 2)
probe_element(far_y "Player:Transform.position" 1 1)
if(NOT far_z GREATER 64 OR NOT far_y EQUAL 1.5)
  message(FATAL_ERROR "the player stopped at height ${far_y}, z ${far_z}: not behind the gate")
endif()
expect_probe("Manager/ResourceUIManager:ResourceUIManager.allResources[3].resourceCount" "4")
probe_element(back_z "Player:Transform.position" 2 2)
if(NOT back_z GREATER 60.5)
  message(FATAL_ERROR "walking back, the player reached z ${back_z}: the gate let it through")
endif()
