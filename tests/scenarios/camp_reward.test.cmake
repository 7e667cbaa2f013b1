cmake_minimum_required(VERSION 3.25)
# Walking into the camp level's revealed reward: paid once (300 coins, "+300"), ten pick-up sounds,
# the heap's coins gone, control off and the victory panel open; two runs, one trace.
include(${DIR}/camp_trace.cmake)
run_scenario_twice(camp_reward)
expect_no_errors()

expect_probe("Manager/CoinManager:CoinManager.coins" "50")
expect_probe("Level1/RewardLoot:RewardLoot._claimed" "OFF")
expect_probe("Level1/RewardLoot:RewardLoot._claimed" "ON" 1)
expect_probe("Player:PlayerController.CanControl" "OFF")
expect_probe("Manager/CoinManager:CoinManager.coins" "350" 1)
expect_pref("Coins" "350")
# The heap's coins end detached (a scene root) and inactive.
expect_probe("Coin1:GameObject.active" "OFF")
expect_probe("VictoryPanel:Canvas.enabled" "ON")
expect_probe("Player:PlayerController.CanControl" "OFF" 1)
expect_probe("HUD/Popups/CollectibleUI/Qty:Text.text" "+300")

count_lines(sounds ev audio source Manager/AudioManager/Collected op play)
if(NOT sounds EQUAL 10)
  message(FATAL_ERROR "${sounds} pick-up sounds, 10 expected")
endif()
