# The UI reached through the script, headless: the home panel under the menu canvas, its to-do button, the
# confirmation popup confirmed and closed, and a language change that re-translates what is open.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
set(home "Canvas/Mid/HomePanel")
set(window "Canvas/System/PopupConfirmPanel/Window")
file(WRITE ${WORK}/clicks.qms "language 简体中文
menu
panel show HomePanel Mid
wait 0.5
expect visible Button_Todo
expect visible MenuCanvas/TopBar/Button_Settings
expect text \"${home}/Button_Todo/Text (TMP)\" 待办
expect text \"MenuCanvas/TopBar/Button_Settings/Text (TMP)\" 设置
expect text MenuCanvas/TopBar/CoinBar/TMP_Coin 100

# The to-do list has no template yet: the click asks for it and nothing opens.
click Button_Todo
wait 0.3
expect log \"[UIMgr] panel template UI/Panel/TodoListPanel is missing; nothing opened\"
expect hidden TodoListPanel

popup \"提示\" \"晶石不足\" \"确认\" \"取消\"
wait 0.3
expect visible PopupConfirmPanel
expect text ${window}/Header/TMP_Title 提示
expect text ${window}/TMP_Info 晶石不足
expect text \"${window}/Button_ Red/Text (TMP)\" 确认
expect text \"${window}/Button_ Blue/Text (TMP)\" 取消
click \"Button_ Red\"
expect log \"[Script] popup confirmed\"
wait 0.2
expect hidden PopupConfirmPanel

# Closing by the cross runs no work.
popup \"提示\" \"晶石不足\"
wait 0.3
expect visible PopupConfirmPanel
click Button_Close
wait 0.2
expect hidden PopupConfirmPanel

language English
expect text \"${home}/Button_Todo/Text (TMP)\" To-do
expect text \"MenuCanvas/TopBar/Button_Settings/Text (TMP)\" Settings
expect text MenuCanvas/TopBar/CoinBar/TMP_Coin 100
popup \"提示\" \"晶石不足\" \"确认\" \"取消\"
wait 0.3
expect text ${window}/Header/TMP_Title Notice
expect text ${window}/TMP_Info \"Not enough gems\"
expect text \"${window}/Button_ Red/Text (TMP)\" OK
expect text \"${window}/Button_ Blue/Text (TMP)\" Cancel
click \"Button_ Blue\"
wait 0.2
expect hidden PopupConfirmPanel

language 繁體中文
expect text \"${home}/Button_Todo/Text (TMP)\" 待辦
panel hide HomePanel
wait 0.2
expect hidden Button_Todo
echo clicks done
")
seed_returning_user(${WORK}/data)
run_quillmere(c ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/clicks.qms)
if(NOT c_rc EQUAL 0)
  message(FATAL_ERROR "the click-through failed (${c_rc}):\n${c_out}\n${c_err}")
endif()
require_contains("the output" "${c_out}" "clicks done")
# Only the confirm button ran the popup's work: the cross and the cancel button did not.
file(READ ${WORK}/data/quillmere.log log_text)
string(REGEX MATCHALL "\\[Script\\] popup confirmed" confirmed "${log_text}")
list(LENGTH confirmed confirmed_count)
if(NOT confirmed_count EQUAL 1)
  message(FATAL_ERROR "expected one confirmed popup in the log, found ${confirmed_count}:\n${log_text}")
endif()
# The chosen language is the player's: it is in the saved record.
file(READ ${WORK}/data/PlayerData.json record)
string(JSON stored_language GET "${record}" language)
if(NOT stored_language STREQUAL "繁體中文")
  message(FATAL_ERROR "the player record holds the language \"${stored_language}\":\n${record}")
endif()

# Wrong words are reported with their line and stop the script before it runs, with 2.
foreach(bad "language Klingon|language: not one of"
            "panel show HomePanel Middle|panel: not a layer"
            "panel open HomePanel|usage: panel show"
            "popup \"提示\" \"晶石不足\" \"确认\"|usage: popup")
  string(REPLACE "|" ";" parts "${bad}")
  list(GET parts 0 line)
  list(GET parts 1 message)
  file(WRITE ${WORK}/bad.qms "${line}\n")
  run_quillmere(b ${QUILLMERE} --headless --data-dir ${WORK}/bad-data --script ${WORK}/bad.qms)
  if(NOT b_rc EQUAL 2)
    message(FATAL_ERROR "\"${line}\" should fail with 2, got ${b_rc}:\n${b_out}\n${b_err}")
  endif()
  require_contains("the error of \"${line}\"" "${b_err}" "line 1: ${message}")
endforeach()
