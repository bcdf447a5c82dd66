# From launch to the home panel as a new user meets it, headless: the privacy panel, agree, the login panel,
# TapTap's dialogue, log in, home. The restart then goes straight to home by the silent login, and the
# player record and Android's shared preference both hold the consent. Under Xvfb the same walk is
# photographed in Simplified Chinese and in English; the pictures are kept for review at
#   <build>/tests/runner/startup_flow/screenshots/{privacy,login,dialog,home,settings}-{zh,en}.png
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
find_program(XVFB_RUN xvfb-run REQUIRED)
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")

# walk(<screenshot prefix or empty>): the first start, step by step.
function(walk_script path shots tag)
  if(shots)
    set(shot_privacy "screenshot ${shots}/privacy-${tag}.png")
    set(shot_login "screenshot ${shots}/login-${tag}.png")
    set(shot_dialog "screenshot ${shots}/dialog-${tag}.png")
    set(shot_home "screenshot ${shots}/home-${tag}.png")
    set(shot_settings "screenshot ${shots}/settings-${tag}.png")
  endif()
  file(WRITE ${path} "await visible PrivacyPolicyPanel
expect hidden TapTapLoginPanel
wait 0.3
${shot_privacy}
click Button_Watch
expect visible PrivacyPolicyPanel
click Button_Agree
await visible TapTapLoginPanel
expect log \"[TapTapLoginStandin] started\"
expect log \"[广告] Velmora SDK 初始化成功\"
wait 0.3
${shot_login}
click Button_TapTapLogin
await visible LoginPanel
wait 0.3
${shot_dialog}
type InputField_Name Mei
click Button_Login
await visible HomePanel
expect log \"[TapLogin] 登录成功\"
wait 0.5
expect hidden TapTapLoginPanel
expect hidden PrivacyPolicyPanel
${shot_home}
click Button_Settings
await visible SettingsPanel
wait 0.3
${shot_settings}
quit
")
endfunction()

# The scenario, headless, in English.
set(ENV{LC_ALL} "en_US.UTF-8")
set(ENV{LANGUAGE} "en_US")
walk_script(${WORK}/first.qms "" en)
run_quillmere(a ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/first.qms)
if(NOT a_rc EQUAL 0)
  message(FATAL_ERROR "the first start failed (${a_rc}):\n${a_out}\n${a_err}")
endif()
file(READ ${WORK}/data/PlayerData.json record)
string(JSON accepted GET "${record}" privacyPolicyAccepted)
if(NOT accepted STREQUAL "ON")
  message(FATAL_ERROR "the player record does not hold the consent:\n${record}")
endif()
file(READ ${WORK}/data/shared_prefs/FocusPrivacy.json prefs)
string(JSON native GET "${prefs}" privacy_accepted value)
if(NOT native STREQUAL "ON")
  message(FATAL_ERROR "Android's copy of the consent is not set:\n${prefs}")
endif()

file(WRITE ${WORK}/again.qms "await visible HomePanel
expect log \"[TapLogin] 静默登录成功 openId=\"
expect hidden PrivacyPolicyPanel
expect hidden TapTapLoginPanel
expect text \"Canvas/Mid/HomePanel/Button_Todo/Text (TMP)\" To-do
quit
")
run_quillmere(b ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/again.qms)
if(NOT b_rc EQUAL 0)
  message(FATAL_ERROR "the second start did not go straight home (${b_rc}):\n${b_out}\n${b_err}")
endif()

# The same walk in a window, in both languages.
set(shots ${WORK}/screenshots)
file(MAKE_DIRECTORY ${shots})
foreach(pair "zh_CN.UTF-8|zh_CN|zh" "en_US.UTF-8|en_US|en")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 locale)
  list(GET parts 1 language)
  list(GET parts 2 tag)
  set(ENV{LC_ALL} "${locale}")
  set(ENV{LANGUAGE} "${language}")
  walk_script(${WORK}/window-${tag}.qms ${shots} ${tag})
  run_quillmere(w ${XVFB_RUN} -a -f ${WORK}/Xauthority -s "-screen 0 1280x1024x24" ${QUILLMERE} --data-dir ${WORK}/data-${tag}
                --script ${WORK}/window-${tag}.qms)
  if(NOT w_rc EQUAL 0)
    message(FATAL_ERROR "the window walk failed in ${tag} (${w_rc}):\n${w_out}\n${w_err}")
  endif()
  foreach(screen privacy login dialog home settings)
    require_png(${shots}/${screen}-${tag}.png)
  endforeach()
endforeach()
