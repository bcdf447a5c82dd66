# The home panel under the menu canvas, then the confirmation popup over it, in a real window under Xvfb in
# each language. The pictures are kept for review in this test's work folder:
#   <build>/tests/runner/ui_window_screenshots/screenshots/window-{home,popup}-{english,simplified,traditional}.png
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
find_program(XVFB_RUN xvfb-run REQUIRED)
# As in window_screenshot.cmake: the X and GL driver libraries keep allocations past the leak check.
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
set(shots ${WORK}/screenshots)
file(MAKE_DIRECTORY ${shots})
foreach(pair "English|english|To-do|OK" "简体中文|simplified|待办|确认" "繁體中文|traditional|待辦|確認")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 language)
  list(GET parts 1 tag)
  list(GET parts 2 todo)
  list(GET parts 3 confirm)
  file(WRITE ${WORK}/${tag}.qms "language ${language}
menu
panel show HomePanel Mid
wait 0.5
expect visible Button_Todo
expect text \"Canvas/Mid/HomePanel/Button_Todo/Text (TMP)\" ${todo}
screenshot ${shots}/window-home-${tag}.png
popup \"提示\" \"晶石不足\" \"确认\" \"取消\"
wait 0.3
expect visible PopupConfirmPanel
expect text \"Canvas/System/PopupConfirmPanel/Window/Button_ Red/Text (TMP)\" ${confirm}
screenshot ${shots}/window-popup-${tag}.png
quit
")
  seed_returning_user(${WORK}/data-${tag})
  run_quillmere(w ${XVFB_RUN} -a -f ${WORK}/Xauthority -s "-screen 0 1280x1024x24" ${QUILLMERE} --data-dir ${WORK}/data-${tag}
                --script ${WORK}/${tag}.qms)
  if(NOT w_rc EQUAL 0)
    message(FATAL_ERROR "the window runner failed in ${language} (${w_rc}):\n${w_out}\n${w_err}")
  endif()
  require_png(${shots}/window-home-${tag}.png)
  require_png(${shots}/window-popup-${tag}.png)
endforeach()
