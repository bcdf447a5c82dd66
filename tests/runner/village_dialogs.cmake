# The village's dialogs on the home screen, headless, as a user meets them: the level dialog that opens by
# itself after start-up, the backpack with the goods the player holds, a reward claimed from the level
# dialog and paid into the backpack and the coins, the texts in another language, and a first start where
# the level dialog waits for the privacy consent and the login.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
set(levels "VillageCanvas/LevelDialog/Dialog")
set(window "${levels}/Window")
set(bag "VillageCanvas/InventoryDialog/Dialog/Window")
set(grid "${bag}/Scroll/Viewport/Grid")

# A returning player at level 3 with 120 experience, whose level 3 reward (80 coins and 4 lumber) waits.
seed_level_reward_waiting(${WORK}/data)
file(WRITE ${WORK}/home.qms "await visible HomePanel
await visible ${levels}
expect text ${window}/Level/TMP_LevelInfo 3
expect text ${window}/Slider_Exp/TMP_Exp 120/220
expect text VillageCanvas/Hud/Button_Level/TMP_Level 3
expect visible VillageCanvas/Hud/Button_Level/Notification
expect hidden ${window}/Scroll/Viewport/List/Reward_Lv2/Highlight
expect visible ${window}/Scroll/Viewport/List/Reward_Lv3/Highlight
expect text ${window}/Scroll/Viewport/List/Reward_Lv3/TMP_Amount 80

click ${window}/Scroll/Viewport/List/Reward_Lv3
expect hidden ${window}/Scroll/Viewport/List/Reward_Lv3/Highlight
click ${window}/Button_CloseLevel
expect hidden ${levels}
expect hidden VillageCanvas/Hud/Button_Level/Notification

goods add Milk 5
click Button_Inventory
expect visible ${bag}
wait 0.1
expect text ${bag}/CoinsBar/TMP_Coins 180
expect text ${grid}/Slot_Milk/TMP_Amount 5
expect text ${grid}/Slot_Milk/TMP_Name Milk
expect text ${grid}/Slot_Lumber/TMP_Amount 4
expect hidden ${grid}/Slot_Eggs
expect hidden ${bag}/EmptyRow
screenshot ${WORK}/backpack-en.png

language 繁體中文
expect text ${grid}/Slot_Milk/TMP_Name 牛奶
expect text ${bag}/Header/TMP_Title 背包
click ${bag}/Button_CloseInventory
expect hidden ${bag}
click Button_Level
expect visible ${levels}
expect text ${window}/Header/TMP_Title 等級
expect text ${window}/TMP_Rewards 等級獎勵
screenshot ${WORK}/levels-tc.png
echo village dialogs done
")
run_quillmere(h ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/home.qms)
if(NOT h_rc EQUAL 0)
  message(FATAL_ERROR "the village dialogs failed (${h_rc}):\n${h_out}\n${h_err}")
endif()
require_contains("the output" "${h_out}" "village dialogs done")
require_png(${WORK}/backpack-en.png)
require_png(${WORK}/levels-tc.png)
# The claim is the player's: the saved record holds its coins and its cleared flag.
file(READ ${WORK}/data/PlayerData.json record)
string(JSON coins GET "${record}" coin)
string(JSON flag GET "${record}" levelIsReceived 2)
if(NOT coins EQUAL 180 OR NOT flag EQUAL 0)
  message(FATAL_ERROR "the saved record does not hold the claim (coin ${coins}, flag ${flag}):\n${record}")
endif()

# A first start: the level dialog does not open over the privacy and login screens, and opens once the
# home screen is reached.
file(WRITE ${WORK}/first.qms "await visible PrivacyPolicyPanel
wait 0.5
expect hidden ${levels}
click Button_Agree
await visible TapTapLoginPanel
expect hidden ${levels}
click Button_TapTapLogin
await visible LoginPanel
type InputField_Name Mei
click Button_Login
await visible HomePanel
expect visible ${levels}
expect text ${window}/Level/TMP_LevelInfo 1
expect text ${window}/Slider_Exp/TMP_Exp 0/100
click Button_Inventory
expect visible ${bag}/EmptyRow
quit
")
set(ENV{LC_ALL} "en_US.UTF-8")
set(ENV{LANGUAGE} "en_US")
run_quillmere(f ${QUILLMERE} --headless --data-dir ${WORK}/first-data --script ${WORK}/first.qms)
if(NOT f_rc EQUAL 0)
  message(FATAL_ERROR "the first start failed (${f_rc}):\n${f_out}\n${f_err}")
endif()

# In a real window under Xvfb, in English and in Traditional Chinese: the level dialog as it opens by itself,
# and the backpack with goods in it. The pictures are kept for review in this test's work folder:
#   <build>/tests/runner/village_dialogs/screenshots/window-{levels,backpack}-{english,traditional}.png
set(shots ${WORK}/screenshots)
file(MAKE_DIRECTORY ${shots})
foreach(pair "English|english|Backpack" "繁體中文|traditional|背包")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 language)
  list(GET parts 1 tag)
  list(GET parts 2 title)
  seed_returning_user(${WORK}/window-${tag})
  file(WRITE ${WORK}/window-${tag}.qms "await visible HomePanel
language ${language}
await visible ${levels}
wait 0.5
screenshot ${shots}/window-levels-${tag}.png
click ${window}/Button_CloseLevel
goods add Milk 6
goods add Carrot 12
goods add Cake 2
click Button_Inventory
wait 0.3
expect text ${bag}/Header/TMP_Title ${title}
screenshot ${shots}/window-backpack-${tag}.png
quit
")
  run_window_script(${WORK}/window-${tag} ${WORK}/window-${tag}.qms "the window run in ${language}")
  require_png(${shots}/window-levels-${tag}.png)
  require_png(${shots}/window-backpack-${tag}.png)
endforeach()
