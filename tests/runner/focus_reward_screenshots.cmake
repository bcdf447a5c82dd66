# The focus reward screen of a 25-minute order of 3 carrots, in a real window under Xvfb in each language.
# The pictures are kept for review in this test's work folder:
#   <build>/tests/runner/focus_reward_screenshots/screenshots/window-focus-reward-{english,simplified,traditional}.png
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
set(shots ${WORK}/screenshots)
file(MAKE_DIRECTORY ${shots})
set(window "Canvas/Mid/FocusWinPanel/Window")
foreach(pair "English|english|Take|Lucky wheel" "简体中文|simplified|直接领取|幸运转盘" "繁體中文|traditional|直接領取|幸運轉盤")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 language)
  list(GET parts 1 tag)
  list(GET parts 2 take)
  list(GET parts 3 wheel)
  file(WRITE ${WORK}/${tag}.qms "language ${language}
await visible HomePanel
reward show Carrot 3 75
await visible FocusWinPanel
wait 0.5
expect text \"${window}/Button_Close/Text (TMP)\" \"${take}\"
expect text \"${window}/Button_Wheel/Text (TMP)\" \"${wheel}\"
screenshot ${shots}/window-focus-reward-${tag}.png
quit
")
  seed_returning_user(${WORK}/data-${tag})
  run_window_script(${WORK}/data-${tag} ${WORK}/${tag}.qms "the window runner in ${language}")
  require_png(${shots}/window-focus-reward-${tag}.png)
endforeach()
