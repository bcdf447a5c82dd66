# The window runner opens a real window under Xvfb, runs a script and saves a screenshot of it.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
find_program(XVFB_RUN xvfb-run REQUIRED)
# The X and GL driver libraries (Mesa, D-Bus) keep allocations to the end and are unloaded before the leak
# check runs, so their frames cannot be named in a suppression: leak checking is left to the other tests.
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
file(WRITE ${WORK}/shot.qms "frames 10
wait 0.5
await visible PrivacyPolicyPanel
screenshot ${WORK}/window.png
quit
")
run_quillmere(w ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${QUILLMERE} --data-dir ${WORK}/data --script ${WORK}/shot.qms)
if(NOT w_rc EQUAL 0)
  message(FATAL_ERROR "the window runner failed (${w_rc}):\n${w_out}\n${w_err}")
endif()
require_png(${WORK}/window.png)
