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
run_quillmere(w ${XVFB_RUN} -a -f ${WORK}/Xauthority -s "-screen 0 1280x1024x24" ${QUILLMERE} --data-dir ${WORK}/data --script ${WORK}/shot.qms)
if(NOT w_rc EQUAL 0)
  message(FATAL_ERROR "the window runner failed (${w_rc}):\n${w_out}\n${w_err}")
endif()
require_png(${WORK}/window.png)
# Xvfb has only Mesa's software GL: the window draws with SDL's own software renderer and says so; the
# command line can still ask for the accelerated one, which draws the same screen.
require_contains("the window's log" "${w_err}" "[Renderer] software (")
file(REMOVE ${WORK}/window.png)
run_quillmere(acc ${XVFB_RUN} -a -f ${WORK}/Xauthority -s "-screen 0 1280x1024x24" ${QUILLMERE} --data-dir ${WORK}/data --script ${WORK}/shot.qms
              --renderer accelerated)
if(NOT acc_rc EQUAL 0)
  message(FATAL_ERROR "the window runner with --renderer accelerated failed (${acc_rc}):\n${acc_out}\n${acc_err}")
endif()
require_contains("the window's log" "${acc_err}" "[Renderer] accelerated (")
require_png(${WORK}/window.png)
