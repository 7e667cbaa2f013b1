cmake_minimum_required(VERSION 3.25)
# The player walks to Tree1 and stands still: it chops with the axe, the tree is used up after
# three strokes, the six pieces of wood fly in and the ledger and HUD counter show them; then the
# coin storage (five coins from the save) hands its coins into the wallet.
include(${DIR}/camp_trace.cmake)
run_scenario(camp_harvest)
expect_no_errors()

expect_probe("Level1/CoinStorage:ResourceStorage.StoredCount" "5")
expect_probe("Player:Animator.Harvest" "ON")
expect_probe("Player/Axe:GameObject.active" "ON")
expect_probe("Level1/ResourceArea1/Tree1:ResourceProvider.health" "0")
expect_probe("Level1/ResourceArea1/Tree1:GameObject.layer" "0")
expect_probe("Manager/ResourceUIManager:ResourceUIManager.allResources[0].resourceCount" "6")
expect_probe("HUD/Wood:Text.text" "6")
expect_probe("Manager/CoinManager:CoinManager.coins" "50")
expect_probe("Level1/CoinStorage:ResourceStorage.StoredCount" "0" 1)
expect_probe("Manager/CoinManager:CoinManager.coins" "55" 1)
expect_probe("HUD/Coins:Text.text" "55")
expect_pref("Coins" "55")

# Each of the three strokes plays the axe's sound.
count_lines(cuts clip Cut)
if(NOT cuts EQUAL 3)
  message(FATAL_ERROR "${cuts} chopping sounds, expected 3")
endif()
