cmake_minimum_required(VERSION 3.25)
# Opening a zone flies the camera there and back (4.75 s) with the player's control off, then
# gives control back; two runs, one trace.
include(${DIR}/camp_trace.cmake)
run_scenario_twice(camp_tour)
expect_no_errors()

expect_probe("Player:PlayerController.CanControl" "ON")
expect_probe("Player:PlayerController.CanControl" "OFF" 1)
expect_probe("Main Camera:CameraFollow.isTween" "ON")
expect_probe("Main Camera:Transform.position" "[ -38.0, 10.0, -4.0 ]" 1)
expect_probe("Player:PlayerController.CanControl" "OFF" 2)
expect_probe("Player:PlayerController.CanControl" "ON" 3)
expect_probe("Main Camera:CameraFollow.isTween" "OFF" 1)
expect_probe("Main Camera:Transform.position" "[ -14.0, 10.0, -4.0 ]" 2)
