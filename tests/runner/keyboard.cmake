# Enter and Escape as a desktop user presses them, headless: Escape is Android's back button (it closes the
# popup or screen in front through its own close, and does nothing harmful with nothing to close); Enter
# confirms the dialogue in front, but never a popup that would run work.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)

file(WRITE ${WORK}/back.qms "await visible HomePanel
key escape
wait 0.3
expect visible HomePanel
popup \"提示\" \"晶石不足\" \"确认\" \"取消\"
wait 0.3
key enter
wait 0.3
expect visible PopupConfirmPanel
key escape
wait 0.3
expect hidden PopupConfirmPanel
popup \"提示\" \"晶石不足\"
wait 0.3
key escape
wait 0.3
expect hidden PopupConfirmPanel
click Button_Settings
await visible SettingsPanel
key escape
wait 0.3
expect hidden SettingsPanel
expect visible HomePanel
key escape
wait 0.3
expect visible HomePanel
echo back done
quit
")
seed_returning_user(${WORK}/data)
run_quillmere(b ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/back.qms)
if(NOT b_rc EQUAL 0)
  message(FATAL_ERROR "Escape and Enter on the home screen failed (${b_rc}):\n${b_out}\n${b_err}")
endif()
require_contains("the output" "${b_out}" "back done")
string(FIND "${b_out}${b_err}" "[Script] popup confirmed" confirmed)
if(NOT confirmed EQUAL -1)
  message(FATAL_ERROR "a key ran the popup's work:\n${b_err}")
endif()

# Consent given, no remembered account: the login screen, then TapTap's dialogue, both by Enter.
file(MAKE_DIRECTORY ${WORK}/login)
file(WRITE ${WORK}/login/PlayerData.json "{\"privacyPolicyAccepted\": true, \"followSystemLanguage\": false, \"language\": \"English\"}")
file(WRITE ${WORK}/login.qms "await visible TapTapLoginPanel
key escape
wait 0.3
expect visible TapTapLoginPanel
key enter
await visible LoginPanel
type InputField_Name Mei
key enter
await visible HomePanel
expect log \"[TapLogin] 登录成功\"
expect hidden LoginPanel
quit
")
run_quillmere(l ${QUILLMERE} --headless --data-dir ${WORK}/login --script ${WORK}/login.qms)
if(NOT l_rc EQUAL 0)
  message(FATAL_ERROR "logging in by Enter failed (${l_rc}):\n${l_out}\n${l_err}")
endif()
