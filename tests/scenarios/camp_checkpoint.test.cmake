cmake_minimum_required(VERSION 3.25)
# A name typed into the checkpoint screen and its save button keep the current save and the
# progress keys under Checkpoints/NAME/, and nothing lands outside that folder but the save itself.
include(${DIR}/camp_trace.cmake)
run_scenario(camp_checkpoint)
expect_no_errors()
foreach(f "Checkpoints/first try/save.json" "Checkpoints/first try/.prefs.json")
  if(NOT EXISTS "${WORK}/data/${f}")
    message(FATAL_ERROR "${f} was not written")
  endif()
endforeach()
if(EXISTS "${WORK}/data/Checkpoints/.saving")
  message(FATAL_ERROR "the staging folder Checkpoints/.saving was left behind")
endif()
