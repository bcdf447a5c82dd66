# An asset folder that is missing or incomplete stops the start with exit 3 and names what is missing, on the
# console, in the log and (in a window) on screen, instead of opening on a blank window.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)

run_quillmere(none ${QUILLMERE} --headless --data-dir ${WORK}/data-none --assets ${WORK}/nowhere)
if(NOT none_rc EQUAL 3)
  message(FATAL_ERROR "a missing asset folder should exit 3, got ${none_rc}:\n${none_err}")
endif()
require_contains("the console" "${none_err}" "The asset folder ${WORK}/nowhere does not exist")
require_contains("the console" "${none_err}" "Scene/Main.scene.json")
file(READ ${WORK}/data-none/quillmere.log none_log)
require_contains("the log" "${none_log}" "Binary/translateData.bytes")

# The templates without the fonts and the tables.
file(COPY ${SOURCE}/assets/Scene ${SOURCE}/assets/UI DESTINATION ${WORK}/partial)
run_quillmere(part ${QUILLMERE} --headless --data-dir ${WORK}/data-part --assets ${WORK}/partial --frames 5)
if(NOT part_rc EQUAL 3)
  message(FATAL_ERROR "an incomplete asset folder should exit 3, got ${part_rc}:\n${part_err}")
endif()
foreach(want "is incomplete. Missing:" "Fonts/English.font.json" "Binary/songData.bytes")
  require_contains("the console" "${part_err}" "${want}")
endforeach()
string(FIND "${part_err}" "UI/Canvas.tpl.json" listed)
if(NOT listed EQUAL -1)
  message(FATAL_ERROR "a file that is there was named missing:\n${part_err}")
endif()
string(FIND "${part_err}" "[App] scene Main built" built)
if(NOT built EQUAL -1)
  message(FATAL_ERROR "the app started on an incomplete asset folder:\n${part_err}")
endif()

# In a window the message is drawn with the fonts there are, and the window stays until closed (here: the
# time limit).
find_program(XVFB_RUN xvfb-run REQUIRED)
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
file(COPY ${SOURCE}/assets/Fonts DESTINATION ${WORK}/partial)
run_quillmere(w ${XVFB_RUN} -a -f ${WORK}/Xauthority -s "-screen 0 1280x1024x24" ${QUILLMERE} --data-dir ${WORK}/data-window
              --assets ${WORK}/partial --seconds 1)
if(NOT w_rc EQUAL 3)
  message(FATAL_ERROR "the window run on an incomplete asset folder should exit 3, got ${w_rc}:\n${w_err}")
endif()
require_contains("the window run's console" "${w_err}" "Binary/songData.bytes")
