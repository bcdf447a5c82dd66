# A returning player's headless start: the remembered TapTap account is answered at once, so the login gate
# is through within the start's first frames of virtual time, however fast the machine runs them, and the
# home panel follows as soon as its template has loaded. The village's navigation mesh, built and kept by the
# first start, is read back instead of built again. The start writes nothing that it does not change:
# every file but the logs and the diagnostics keeps its inode and time.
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

# Every file with its inode and modification time, but those a start adds to or replaces by design.
function(file_versions out)
  execute_process(COMMAND find ${data} -type f ! -name "*.log" ! -name "localization_diag_*" -printf "%P %i %T@\n"
                  COMMAND sort OUTPUT_VARIABLE versions RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR versions STREQUAL "")
    message(FATAL_ERROR "cannot list ${data}")
  endif()
  set(${out} "${versions}" PARENT_SCOPE)
endfunction()
file_versions(before)

file(WRITE ${WORK}/again.qms "frames 3
expect log \"[TapLogin] 静默登录成功 openId=open-0000000000000001\"
await visible HomePanel
expect hidden TapTapLoginPanel
expect log \"polygons (kept from an earlier build)\"
quit
")
run_quillmere(again ${QUILLMERE} --headless --data-dir ${data} --script ${WORK}/again.qms)
if(NOT again_rc EQUAL 0)
  message(FATAL_ERROR "the returning start did not pass the login gate within 3 frames (${again_rc}):\n${again_err}")
endif()

file_versions(after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the returning start rewrote files it did not change:\nbefore:\n${before}\nafter:\n${after}")
endif()
