# A returning player's headless start: the remembered TapTap account is answered at once, so the login gate
# is through within the start's first frames of virtual time, however fast the machine runs them, and the
# home panel follows as soon as its template has loaded.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
set(data ${WORK}/data)
execute_process(COMMAND ${QUILLMERE_SAVE} seed ${data} RESULT_VARIABLE seed_rc OUTPUT_QUIET ERROR_VARIABLE seed_err)
if(NOT seed_rc EQUAL 0)
  message(FATAL_ERROR "cannot seed ${data}: ${seed_err}")
endif()
file(WRITE ${data}/taptap_login_standin.json
     "{\"name\": \"Returning Player\", \"openId\": \"open-0000000000000001\", \"unionId\": \"union-0000000000000001\"}")

# The first start leaves what any start leaves (the Android consent copy, the settings).
file(WRITE ${WORK}/home.qms "await visible HomePanel\nquit\n")
run_quillmere(first ${QUILLMERE} --headless --data-dir ${data} --script ${WORK}/home.qms)
if(NOT first_rc EQUAL 0)
  message(FATAL_ERROR "the first start did not reach the home panel (${first_rc}):\n${first_err}")
endif()

file(WRITE ${WORK}/again.qms "frames 3
expect log \"[TapLogin] 静默登录成功 openId=open-0000000000000001\"
await visible HomePanel
expect hidden TapTapLoginPanel
quit
")
run_quillmere(again ${QUILLMERE} --headless --data-dir ${data} --script ${WORK}/again.qms)
if(NOT again_rc EQUAL 0)
  message(FATAL_ERROR "the returning start did not pass the login gate within 3 frames (${again_rc}):\n${again_err}")
endif()

