cmake_minimum_required(VERSION 3.25)
# The camp's battle end to end: the blue house opened with four potions posts its four soldiers;
# the battle started through the battle controller moves the player and the blue army to the
# battle area and hides the camp's group; the three waves join and are beaten, the all-clear
# reveals the reward loot with 300 coins; walking off the battle area's ground the player meets a
# rim at each edge; walking into the reward pays its coins and wins. Two runs, one trace. Then the
# second level's battle, through its gate, and its rims.
include(${DIR}/camp_trace.cmake)

# The battle area's ground (x -25..25, z -245..-165) holds the player walking west, east, south
# and north off it after the all-clear (probes 1 to 4 of its position): a rim at each edge.
function(expect_battle_rims)
  expect_player_held("an edge of the battle area's ground" 1,0,-25,25,-0.1 2,0,-25,25,-0.1 3,2,-245,-165,-0.1 4,2,-245,-165,-0.1)
endfunction()

run_scenario_twice(camp_battle)
expect_no_errors()

set(battle "Manager/BattleController:BattleController")
expect_probe("Manager/CoinManager:CoinManager.coins" "50")
expect_probe("Level1/RewardLoot:GameObject.active" "OFF")
expect_probe("Level1/ArmyHouses/Blue:GameObject.active" "OFF")
expect_probe("Level1/ArmyHouses/Blue:GameObject.active" "ON" 1)
expect_probe("Level1/BattleGate:GameObject.active" "ON")
expect_probe("Manager/ResourceUIManager:ResourceUIManager.allResources[5].resourceCount" "0")
probe_length(posted "${battle}.AvailableSoldiers" 0)
if(NOT posted EQUAL 4)
  message(FATAL_ERROR "${posted} soldiers posted before the battle, 4 expected")
endif()
expect_probe("Level1/Armies/Blue/AllyBlue(Clone):GameObject.active" "ON")

expect_probe("Level1/BattleArea:GameObject.active" "ON")
expect_probe("Level1/Zones:GameObject.active" "OFF")
# The player at the battle area's PlayerPos, the blue army at BluePos.
probe_element(playerZ "Player:Transform.position" 0 2)
probe_element(armyX "Level1/Armies/Blue:Transform.position" 0 0)
probe_element(armyZ "Level1/Armies/Blue:Transform.position" 0 2)
if(NOT playerZ EQUAL -228 OR NOT armyX EQUAL -7 OR NOT armyZ EQUAL -223)
  message(FATAL_ERROR "player at z ${playerZ}, blue army at (${armyX}, ${armyZ}); expected -228 and (-7, -223)")
endif()
expect_probe("Level1/RewardLoot:GameObject.active" "OFF" 1)
probe_length(waves "${battle}.currentWaves" 0)
if(waves EQUAL 0)
  message(FATAL_ERROR "no wave was current 7 s into the battle")
endif()
expect_probe("Level1/RewardLoot:GameObject.active" "OFF" 2)

probe_length(waves "${battle}.currentWaves" 1)
probe_length(left "Level1/BattleArea/Waves/Wave3:Wave.enemies" 0)
if(NOT waves EQUAL 0 OR NOT left EQUAL 0)
  message(FATAL_ERROR "${waves} waves current and ${left} enemies of the last wave left at the end")
endif()
expect_probe("Level1/RewardLoot:GameObject.active" "ON" 3)
expect_probe("Level1/RewardLoot:RewardLoot._rewardCoins" "300")
expect_battle_rims()
expect_probe("Manager/CoinManager:CoinManager.coins" "50" 1)
expect_probe("Manager/CoinManager:CoinManager.coins" "350" 2)
expect_probe("VictoryPanel:Canvas.enabled" "ON")
# The result ends the battle: a surviving ally has stopped for good.
expect_probe("Level1/Armies/Blue/AllyBlue(Clone):SoldierBlue._gameOver" "ON")

# The second level's battle, started by walking onto its gate once its three houses are open: the
# battle controller set to Level2's objects, its stronger waves beaten by the twelve soldiers with
# the player unhurt, its own reward (the list's second entry, 500) won.
run_scenario(camp_battle_level2)
expect_no_errors()
expect_probe("Level2:GameObject.active" "ON")
expect_probe("Level2/BattleGate:GameObject.active" "OFF")
probe_length(posted "${battle}.AvailableSoldiers" 0)
if(NOT posted EQUAL 12)
  message(FATAL_ERROR "${posted} soldiers posted in the second level, 12 expected")
endif()
expect_probe("Manager/ResourceUIManager:ResourceUIManager.allResources[7].resourceCount" "0")
expect_probe("Level2/BattleArea:GameObject.active" "ON")
expect_probe("Level2/Zones:GameObject.active" "OFF")
expect_probe("Level1/BattleArea:GameObject.active" "OFF")
probe_element(playerZ "Player:Transform.position" 0 2)
if(NOT playerZ EQUAL -228)
  message(FATAL_ERROR "player at z ${playerZ} in the second level's battle, -228 expected")
endif()
probe_length(waves "${battle}.currentWaves" 0)
if(NOT waves EQUAL 0)
  message(FATAL_ERROR "${waves} waves still current at the end of the second level's battle")
endif()
expect_probe("Player:Health.currentHealth" "10.0")
expect_probe("Level2/RewardLoot:GameObject.active" "ON")
expect_probe("Level2/RewardLoot:RewardLoot._rewardCoins" "500")
expect_battle_rims()
expect_probe("Manager/CoinManager:CoinManager.coins" "550")
expect_probe("VictoryPanel:Canvas.enabled" "ON")
