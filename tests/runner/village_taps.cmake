# The village's screens driven by taps and drags at canvas points, headless, as a finger would: a drag over a
# reward row scrolls the list without claiming it, a tap claims it, the close cross and the backpack button
# are tapped, a tap beside the backpack's window closes it and a tap on the bare village opens nothing.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
set(levels "VillageCanvas/LevelDialog/Dialog")
set(row "${levels}/Window/Scroll/Viewport/List/Reward_Lv3")
set(bag "VillageCanvas/InventoryDialog/Dialog")

# The level dialog opens by itself after start-up with the waiting level 3 reward in the middle of the canvas.
seed_level_reward_waiting(${WORK}/data)
file(WRITE ${WORK}/taps.qms "await visible HomePanel
await visible ${levels}
expect visible ${row}/Highlight
drag 540 1006 540 900 0.3
expect visible ${row}/Highlight
tap 540 900
expect hidden ${row}/Highlight
tap 980 280
expect hidden ${levels}

tap 135 1755
expect visible ${bag}
expect text ${bag}/Window/CoinsBar/TMP_Coins 180
expect text ${bag}/Window/Scroll/Viewport/Grid/Slot_Lumber/TMP_Amount 4
tap 540 1880
expect hidden ${bag}
tap 540 1300
expect hidden ${bag}
expect hidden ${levels}
echo village taps done
")
run_quillmere(t ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/taps.qms)
if(NOT t_rc EQUAL 0)
  message(FATAL_ERROR "the village taps failed (${t_rc}):\n${t_out}\n${t_err}")
endif()
require_contains("the output" "${t_out}" "village taps done")
