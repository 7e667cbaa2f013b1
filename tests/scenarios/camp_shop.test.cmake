cmake_minimum_required(VERSION 3.25)
# The camp shop: the player stocks the counter from the save's wood; within two minutes of game
# time a customer is served and its coins stand in the coin storage.
include(${DIR}/camp_trace.cmake)
run_scenario(camp_shop)
expect_no_errors()

expect_probe("Level1/SellArea:SellArea.sellableResources.shopResources[0].isUnlocked" "ON")
expect_probe("Level1/CustomerArea1/Customer1:Customer.AtShop" "ON")
expect_probe("Level1/SellArea:SellArea._isPlayerHere" "ON")
# Restocked to the good's capacity of 10, one unit at a time, from the player's 20.
expect_probe("Level1/SellArea:SellArea.sellableResources.shopResources[0].currentCount" "10")
expect_probe("Level1/SellArea/Labels/Wood:Text.text" "10/10")
expect_probe("Manager/ResourceUIManager:ResourceUIManager.allResources[0].resourceCount" "10")

# The n-th probe of `path` as a number, at least `least`.
function(expect_at_least path n least)
  probe_value(value "${path}" ${n})
  if(value LESS least)
    message(FATAL_ERROR "probe ${n} of ${path} is ${value}, expected at least ${least}")
  endif()
endfunction()

# By 120 s: at least one request served (2 to 4 units) and its coins in the storage.
expect_at_least("Level1/CustomerArea1/Queue:ShopQueue._servedCount" 1 1)
expect_at_least("Level1/CoinStorage:ResourceStorage.StoredCount" 1 2)
