cmake_minimum_required(VERSION 3.25)
# The services scene: the stored sound switch is applied at start and toggled by the menu, an
# interstitial shows before any limit, the remote limit (90 s) arrives 5 s after start and the
# next interstitial is held back; two runs give the same trace.
include(${DIR}/camp_trace.cmake)
run_scenario_twice(services)

function(expect fragment)
  string(FIND "${trace}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace lacks\n${fragment}\n---- trace:\n${trace}")
  endif()
endfunction()

expect([=["f":1,"ev":"listener","pause":true}]=])  # "Sound" was True: muted from the start
expect([=["ev":"pref","key":"Sound","value":"False"}]=])
expect([=["ev":"pref","key":"Vibrate","value":"False"}]=])
expect([=["f":240,"ev":"ads","op":"show","format":"interstitial"]=])
expect([=["ev":"analytics","kind":"design","event":"RewardType : Interstitial"}]=])
expect([=["ev":"log","level":"info","msg":"ITimer ----> 90"}]=])
expect([=["path":"Ads:InterstitialAds.timeVarLimit","value":90.0}]=])
string(REGEX MATCHALL "\"op\":\"show\"" shows "${trace}")
list(LENGTH shows count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one interstitial shown, got ${count}")
endif()
