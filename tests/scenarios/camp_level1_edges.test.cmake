cmake_minimum_required(VERSION 3.25)
# The first level's edges that open on nothing: walking into each one, before and after the pay
# points that open the berries' ground (Unlock1) and the water crossing (Unlock6), the player meets
# a wall at the ground's edge and stays at the ground's height instead of falling off the world.
# Unlock6 also brings a firefly swarm to each spot, and the player catches one by the shore.
include(${DIR}/camp_trace.cmake)
run_scenario(camp_level1_edges)
expect_no_errors()

set(spots "Manager/GameController:GameController.fireFlySpawnAreas")
foreach(i 0 1 2)
  expect_probe("${spots}[${i}].isFull" "OFF")
  expect_probe("${spots}[${i}].isFull" "ON" 1)
endforeach()
# The rim where the berries' ground joins the camp's goes with Unlock1.
expect_probe("Level1/Rims/WestGap:GameObject.active" "ON")
expect_probe("Level1/Rims/WestGap:GameObject.active" "OFF" 1)
expect_probe("Level1/ResourceArea2:GameObject.active" "ON")
expect_probe("Level1/WaterCrossing:GameObject.active" "ON")
# The swarm at the middle spot caught: one firefly in the ledger, its spot free for the next fill.
expect_probe("Manager/ResourceUIManager:ResourceUIManager.allResources[4].resourceCount" "1")
expect_probe("${spots}[1].isFull" "OFF" 2)

# Each stop: probe, the axis walked (0 for x, 2 for z), the least and most value on it (the
# ground's edges there) and the least height (the floor walked on), as expect_player_held takes them.
expect_player_held("an edge of the level"
    # Before Unlock1 and Unlock6: the camp's west (the gap, south and north of it), south and
    # east (either side of the army houses' ground) edges; the army houses' north, east, south.
    0,0,-30,30,-0.1 1,0,-30,30,-0.1 2,0,-30,30,-0.1 3,2,-30,30,-0.1 4,0,-30,30,-0.1
    5,0,-30,30,-0.1 6,2,-22,22,-0.1 7,0,30,54,-0.1 8,2,-22,22,-0.1
    # After: the berries' ground west, north, south; the lake and the far bank west; the star
    # fruit's ground north, west, east; the trail east.
    9,0,-46,-30,-0.1 10,2,0,16,-0.1 11,2,0,16,-0.1 12,0,-30,30,-1.6 13,0,-30,30,1.4
    14,2,60,76,1.4 15,0,-14,36,1.4 16,0,-14,36,1.4 17,0,30,36,1.4)
