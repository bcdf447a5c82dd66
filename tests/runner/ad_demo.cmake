# A rewarded ad from the desktop ad SDK stand-in, through the same flow as the reward screens. In a window
# under Xvfb the ad is watched to the end (its screenshot is kept for review at
# <build>/tests/runner/ad_demo/screenshots/rewarded-ad.png); headless it is skipped after 3 s and nothing is
# granted.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
find_program(XVFB_RUN xvfb-run REQUIRED)
# As in window_screenshot.cmake: the X and GL driver libraries keep allocations past the leak check.
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
set(shots ${WORK}/screenshots)
file(MAKE_DIRECTORY ${shots})

file(WRITE ${WORK}/watched.qms "ad watch
await log \"load tapad-1 succeeded\"
wait 0.5
expect visible TapAdBridgeScreen
screenshot ${shots}/rewarded-ad.png
wait 5.5
await log \"[RewardedAdDemo] reward verified\"
expect hidden TapAdBridgeScreen
quit
")
run_quillmere(w ${XVFB_RUN} -a -f ${WORK}/Xauthority -s "-screen 0 1280x1024x24" ${QUILLMERE} --data-dir ${WORK}/data-window
              --script ${WORK}/watched.qms)
if(NOT w_rc EQUAL 0)
  message(FATAL_ERROR "the watched ad failed (${w_rc}):\n${w_out}\n${w_err}")
endif()
require_png(${shots}/rewarded-ad.png)
require_contains("the window run's log" "${w_out}${w_err}" "[广告] Velmora SDK 初始化成功")

file(WRITE ${WORK}/skipped.qms "ad watch
await log \"load tapad-1 succeeded\"
wait 3.2
click Button_Skip
await log \"[RewardedAdDemo] 广告未完整观看，不发放奖励\"
wait 0.5
expect hidden TapAdBridgeScreen
quit
")
run_quillmere(h ${QUILLMERE} --headless --data-dir ${WORK}/data-headless --script ${WORK}/skipped.qms)
if(NOT h_rc EQUAL 0)
  message(FATAL_ERROR "the skipped ad failed (${h_rc}):\n${h_out}\n${h_err}")
endif()
string(FIND "${h_out}${h_err}" "[RewardedAdDemo] reward verified" granted)
if(NOT granted EQUAL -1)
  message(FATAL_ERROR "a skipped ad granted its reward:\n${h_out}\n${h_err}")
endif()
