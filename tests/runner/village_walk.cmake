# The village walked by script, headless, as a user meets it: a tap on the ground walks the farmer into the
# pig pen once the level dialog that opens by itself is closed, the order popup shows the pen's first product, the quantity and another kind change the focus
# time, and a tap on the crossroads walks the farmer out and hides the popup. Then, in a real window under
# Xvfb, in English and in Traditional Chinese, pictures of the village and of the order popup, kept for review:
#   <build>/tests/runner/village_walk/screenshots/window-{village,order}-{english,traditional}.png
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
set(popup "VillageCanvas/OrderPopup/Popup")
set(window "${popup}/Window")
set(list "${window}/SelectionPanel/Scroll/Viewport/List")

seed_returning_user(${WORK}/data)
file(WRITE ${WORK}/walk.qms "await visible HomePanel
await visible VillageCanvas/LevelDialog/Dialog
click VillageCanvas/LevelDialog/Dialog/Window/Button_CloseLevel
expect hidden ${popup}
tap at Village/Areas/PigPen
await visible ${popup} 10
expect text ${window}/NamePanel/TMP_Name Pork
expect text ${window}/QuantityRow/OptionLabel 1
expect text ${window}/TimeRow/TMP_FocusTime 12min
click ${window}/QuantityRow/Button_Plus
click ${window}/QuantityRow/Button_Plus
click ${window}/QuantityRow/Button_Plus
expect text ${window}/QuantityRow/OptionLabel 4
expect text ${window}/TimeRow/TMP_FocusTime 48min
toggle ${window}/Toggle_Change on
await visible ${list}/Product_StirFriedPork 2
click ${list}/Product_StirFriedPork
expect text ${window}/NamePanel/TMP_Name \"Stir-fried Pork\"
expect text ${window}/QuantityRow/OptionLabel 1
click ${window}/QuantityRow/Button_Plus
click ${window}/QuantityRow/Button_Plus
click ${window}/QuantityRow/Button_Plus
expect text ${window}/TimeRow/TMP_FocusTime 2h
click ${window}/QuantityRow/Button_Minus
expect text ${window}/TimeRow/TMP_FocusTime 1h30min
wait 0.5
tap at Village/VillagerPoints/Crossroads
wait 8
expect hidden ${popup}
tap at Village/Areas/GrainField
await visible ${popup} 10
expect text ${window}/NamePanel/TMP_Name Wheat
echo village walk done
")
run_quillmere(h ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/walk.qms)
if(NOT h_rc EQUAL 0)
  message(FATAL_ERROR "the village walk failed (${h_rc}):\n${h_out}\n${h_err}")
endif()
require_contains("the output" "${h_out}" "village walk done")

set(shots ${WORK}/screenshots)
file(MAKE_DIRECTORY ${shots})
foreach(pair "English|english" "繁體中文|traditional")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 language)
  list(GET parts 1 tag)
  seed_returning_user(${WORK}/window-${tag})
  file(WRITE ${WORK}/window-${tag}.qms "await visible HomePanel
language ${language}
await visible VillageCanvas/LevelDialog/Dialog
click VillageCanvas/LevelDialog/Dialog/Window/Button_CloseLevel
wait 2
screenshot ${shots}/window-village-${tag}.png
tap at Village/Areas/CowPen
await visible ${popup} 10
toggle ${window}/Toggle_Change on
await visible ${list}/Product_Cheese 2
click ${list}/Product_Cheese
wait 1
screenshot ${shots}/window-order-${tag}.png
quit
")
  run_window_script(${WORK}/window-${tag} ${WORK}/window-${tag}.qms "the window run in ${language}")
  require_png(${shots}/window-village-${tag}.png)
  require_png(${shots}/window-order-${tag}.png)
endforeach()
