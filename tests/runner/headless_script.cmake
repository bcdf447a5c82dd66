# The headless runner runs a script on the virtual clock, saves a screenshot and exits 0.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
file(WRITE ${WORK}/ok.qms "# a user's morning, compressed
frames 3
wait 1.5
zone Asia/Shanghai
date 2026-12-31 23:59:30
wait 45
expect exists GameMgr
expect visible MenuCanvas
expect hidden NoSuchObject
expect title Quillmere
expect log \"[App] scene Main built\"
platform focus off
focus off
pause
resume
focus on
screenshot ${WORK}/shot.png
dump
echo done
")
run_quillmere(ok ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/ok.qms)
if(NOT ok_rc EQUAL 0)
  message(FATAL_ERROR "the script failed (${ok_rc}):\n${ok_out}\n${ok_err}")
endif()
require_contains("the output" "${ok_out}" "GameMgr (GameMgr)")
require_contains("the output" "${ok_out}" "done")
require_png(${WORK}/shot.png)
if(NOT EXISTS ${WORK}/data/quillmere.log)
  message(FATAL_ERROR "no log file in the data folder")
endif()

# Without a script, a number of frames or seconds of virtual time.
run_quillmere(frames ${QUILLMERE} --headless --data-dir ${WORK}/data --frames 120)
if(NOT frames_rc EQUAL 0)
  message(FATAL_ERROR "--frames failed (${frames_rc}): ${frames_err}")
endif()
run_quillmere(secs ${QUILLMERE} --headless --data-dir ${WORK}/data --seconds 3600)
if(NOT secs_rc EQUAL 0)
  message(FATAL_ERROR "--seconds failed (${secs_rc}): ${secs_err}")
endif()
