cmake_minimum_required(VERSION 3.25)
# Level 1's pacing, on the autopilot's report from a fresh data dir: the first pay point is paid
# within a minute of game time, and level 1 is won after 10 and within 20 minutes. Only level 1's
# milestones count (what follows its victory belongs to the next level).
include(${DIR}/camp_trace.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(firstUnlockAtMost 60)
set(victoryAtLeast 600)
set(victoryAtMost 1200)
# A little past the latest victory allowed, so that a late one shows as late rather than missing.
math(EXPR seconds "${victoryAtMost} + 30")
play_autopilot(3 ${seconds} data)
milestone_time(firstUnlock "${report}" unlock "")
milestone_time(victory "${report}" victory "level 1")

# Game seconds with fractions: compared as numbers.
if(firstUnlock STREQUAL "" OR firstUnlock GREATER ${firstUnlockAtMost})
  message(FATAL_ERROR "the first unlock came at '${firstUnlock}' s (${firstUnlockAtMost} s at most):\n${out}")
endif()
if(victory STREQUAL "" OR victory LESS ${victoryAtLeast} OR victory GREATER ${victoryAtMost})
  message(FATAL_ERROR "level 1 was won at '${victory}' s, expected between ${victoryAtLeast} and ${victoryAtMost} s:\n${out}")
endif()
