cmake_minimum_required(VERSION 3.25)
# The second level from its start: Level2 shown, Level1 hidden; a tree chopped; Unlock1 (18 wood;
# it also shows Unlock7), Unlock2 (70 coins) and Unlock4 (240 coins and 60 wood) paid, each
# opening its zones; a blue potion bought and brewed into its pile; customers served at the
# counter, their coins in Level2's pile. The first level's records in the save (its paid Unlock1,
# its coin pile of 7) reach nothing of the second level and are written back unchanged beside
# Level2's own. Before the crossing is paid, the camp's north-east corner holds the player. Two
# runs, one trace.
include(${DIR}/camp_trace.cmake)
run_scenario_twice(camp_level2)
expect_no_errors()

expect_probe("Level2:GameObject.active" "ON")
expect_probe("Level1:GameObject.active" "OFF")
# The first level's paid Unlock1 and its coin pile are not the second level's.
expect_probe("Level2/Unlockables/Unlock1:GameObject.active" "ON")
expect_probe("Level2/Unlockables/Unlock1/Canvas/Badges/RequiredCollectibleUI(Clone)/Qty:Text.text" "18")
expect_probe("Level2/CoinStorage:ResourceStorage.StoredCount" "0")
expect_probe("Level2/NavSurface:NavMeshSurface.bakeCount" "1")

set(ledger "Manager/ResourceUIManager:ResourceUIManager.allResources")
probe_value(wood "${ledger}[0].resourceCount" 0)
if(NOT wood GREATER 80)
  message(FATAL_ERROR "${wood} wood after chopping Level2's Tree1, more than the 80 saved expected")
endif()

expect_probe("Level2/Unlockables/Unlock1:GameObject.active" "OFF" 1)
expect_probe("Level2/ResourceArea2:GameObject.active" "ON")
# The rim where the berries' ground joins the camp's goes with it.
expect_probe("Level2/Rims/WestGap:GameObject.active" "ON")
expect_probe("Level2/Rims/WestGap:GameObject.active" "OFF" 1)
# The berry helpers' pay point shows with the berries, its badges made then.
expect_probe("Level2/Unlockables/Unlock7:GameObject.active" "OFF")
expect_probe("Level2/Unlockables/Unlock7:GameObject.active" "ON" 1)
expect_probe("Level2/Unlockables/Unlock7/Canvas/Badges/RequiredCollectibleUI(Clone)/Qty:Text.text" "375")
expect_probe("Level2/NavSurface:NavMeshSurface.bakeCount" "2" 1)
expect_probe("Level2/Unlockables/Unlock2:GameObject.active" "OFF")
expect_probe("Level2/SellArea:SellArea.sellableResources.shopResources[1].isUnlocked" "ON")
expect_probe("Level2/CustomerArea2:GameObject.active" "ON")
expect_probe("Manager/CoinManager:CoinManager.coins" "330")
expect_probe("Level2/Unlockables/Unlock4:GameObject.active" "OFF")
expect_probe("Level2/Lab:GameObject.active" "ON")
expect_probe("Manager/CoinManager:CoinManager.coins" "90" 1)

# The brew: the recipe's two blueberries taken at the purchase, the potion in its pile 30 s on.
expect_probe("Level2/Lab/BlueStation:PotionTrigger.myPortionCockingData.pendingAmount" "1")
expect_probe("${ledger}[2].resourceCount" "4")
expect_probe("Level2/Lab/BluePotionStorage:ResourceStorage.StoredCount" "1")

probe_value(served "Level2/CustomerArea1/Queue:ShopQueue._servedCount" 0)
probe_value(pile "Level2/CoinStorage:ResourceStorage.StoredCount" 1)
if(served LESS 1 OR pile LESS 1)
  message(FATAL_ERROR "${served} customers served and ${pile} coins in Level2's pile at the end")
endif()

# The save written at the end: each level's records under its own keys.
file(READ ${WORK}/trace-data/Saves/save.json save)
function(expect_record list key field expected)
  string(JSON n LENGTH "${save}" ${list})
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last})
    string(JSON name ERROR_VARIABLE none GET "${save}" ${list} ${i} FileName)
    if(none)
      string(JSON name GET "${save}" ${list} ${i} fileName)
    endif()
    if(name STREQUAL key)
      string(JSON value GET "${save}" ${list} ${i} ${field})
      if(NOT value STREQUAL expected)
        message(FATAL_ERROR "the save's ${key} holds ${value}, expected ${expected}")
      endif()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no record ${key} in the save's ${list}")
endfunction()
expect_record(UnlockRequirement Unlock1 "requestList;0;quantity" 0)
expect_record(UnlockRequirement Level2Unlock1 "requestList;0;quantity" 0)
expect_record(UnlockRequirement Level2Unlock3 "requestList;0;quantity" 320)
expect_record(ResourceStorageData CoinStorage qty 7)
expect_record(ResourceStorageData Level2BluePotionStorage qty 1)

# Before the crossing is paid there is no trail along the lake's east side: walking east off the
# camp's ground north of the army houses' ground, and north off that ground at the trail's foot,
# the player meets a rim at the ground's edge.
foreach(stop "0;0;30" "1;2;24")
  list(GET stop 0 n)
  list(GET stop 1 axis)
  list(GET stop 2 edge)
  probe_element(along "Player:Transform.position" ${n} ${axis})
  probe_element(y "Player:Transform.position" ${n} 1)
  if(along GREATER edge OR y LESS -0.1)
    probe_value(at "Player:Transform.position" ${n})
    message(FATAL_ERROR "before the crossing, the player at ${at}: past the ground's edge")
  endif()
endforeach()

# Its edges: the player swimming west along the lake, walking west on the far bank, north then
# west on the star fruit's ground, east on the trail home and south off the camp's ground meets
# a wall each time, at its height, instead of falling off the world.
run_scenario(camp_level2_edges)
expect_no_errors()
expect_probe("Level2/WaterCrossing:GameObject.active" "ON")
# The crossing, found paid at load, has brought the fireflies to their spots along the shore.
expect_probe("Manager/GameController:GameController.fireFlySpawnAreas[1].isFull" "ON")
# Each stop: probe, least and most x (the walls' faces), least height (the floor walked on), most
# z; no stop is south of the camp's ground (z -54).
foreach(stop "0;-30;0;-1.6;60" "1;-30;0;1.4;60" "2;-14;36;1.4;76" "3;30;36;1.4;60" "4;-3;3;-0.1;0")
  list(GET stop 0 n)
  list(GET stop 1 leastX)
  list(GET stop 2 mostX)
  list(GET stop 3 leastY)
  list(GET stop 4 mostZ)
  probe_element(x "Player:Transform.position" ${n} 0)
  probe_element(y "Player:Transform.position" ${n} 1)
  probe_element(z "Player:Transform.position" ${n} 2)
  if(x LESS leastX OR x GREATER mostX OR y LESS leastY OR z GREATER mostZ OR z LESS -54)
    message(FATAL_ERROR "stop ${n}: the player at (${x}, ${y}, ${z}), past an edge of the level")
  endif()
endforeach()
