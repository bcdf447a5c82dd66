# A script line that cannot run (an unknown command, wrong arguments) names its line and stops the run with 2
# before any line runs; a check that fails while running ends it with 1; an unreadable script exits 2.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
set(cases
  "frames 1\\nfrobnicate now|2|line 2: unknown command \"frobnicate\""
  "frames 1\\n\\n# comment\\nwait soon|2|line 4: wait: not a number of seconds: soon"
  "date 2026-02-30 10:00|2|line 1: date: not a date and time"
  "expect text GameMgr \"x\"|1|line 1: expect text: \"GameMgr\" has no control with a text"
  "expect exists Nobody|1|line 1: expected an object named \"Nobody\""
  "frames 2\\necho \"never closed|2|line 2: a quoted word is not closed"
  "zone Mars/Olympus|2|line 1: zone: unknown time zone: Mars/Olympus"
  "platform wifi on|2|line 1: platform: unknown state \"wifi\""
  "screen dim|2|line 1: screen: expected on or off, got dim"
  "key space|2|line 1: key: expected enter or escape, got space"
  "leave now|2|line 1: usage: leave"
  "click Missing|1|line 1: click: no active object named \"Missing\""
  "frames 1\ntap 540|2|line 2: usage: tap X Y"
  "tap 540 2000|2|line 1: tap: (540, 2000) is off the 1080x1920 canvas"
  "drag 0 0 100 100 soon|2|line 1: drag: not a number of seconds: soon"
  "tap at Nobody|1|line 1: tap at: no "
)
set(i 0)
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 body)
  list(GET parts 1 want_rc)
  list(GET parts 2 want_msg)
  string(REPLACE "\\n" "\n" body "${body}")
  math(EXPR i "${i} + 1")
  file(WRITE ${WORK}/case${i}.qms "${body}\n")
  run_quillmere(r ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/case${i}.qms)
  if(NOT r_rc EQUAL want_rc)
    message(FATAL_ERROR "case ${i}: exit ${r_rc}, wanted ${want_rc}:\n${body}\n${r_err}")
  endif()
  require_contains("case ${i}: the error" "${r_err}" "${want_msg}")
endforeach()

# Every line that cannot run is reported, and none of the lines before them ran.
file(WRITE ${WORK}/many.qms "echo started
frames 1
wait soon
expect text OnlyName
toggle Toggle_X maybe
echo \"never closed
panel show HomePanel Middle
")
run_quillmere(many ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/many.qms)
if(NOT many_rc EQUAL 2)
  message(FATAL_ERROR "a script with bad lines should exit 2, got ${many_rc}:\n${many_out}\n${many_err}")
endif()
foreach(want "line 3: wait: not a number" "line 4: usage: expect text NAME TEXT"
             "line 5: toggle: expected on or off" "line 6: a quoted word is not closed" "line 7: panel: not a layer")
  require_contains("the errors" "${many_err}" "${want}")
endforeach()
string(FIND "${many_out}" "started" ran)
if(NOT ran EQUAL -1)
  message(FATAL_ERROR "a line of a script that cannot run was run:\n${many_out}")
endif()

run_quillmere(missing ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/nope.qms)
if(NOT missing_rc EQUAL 2)
  message(FATAL_ERROR "a missing script should exit 2, got ${missing_rc}")
endif()
# What is not a script file is refused with 2 before anything runs: a folder, a device without end.
file(MAKE_DIRECTORY ${WORK}/folder.qms)
foreach(c "${WORK}/folder.qms|Is a directory" "/dev/zero|not a regular file")
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 script)
  list(GET parts 1 want)
  run_quillmere(odd ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${script})
  if(NOT odd_rc EQUAL 2)
    message(FATAL_ERROR "the script ${script} should exit 2, got ${odd_rc}:\n${odd_err}")
  endif()
  require_contains("the error for ${script}" "${odd_err}" "cannot read the script ${script}: ${want}")
endforeach()

run_quillmere(badopt ${QUILLMERE} --headless --frames lots)
if(NOT badopt_rc EQUAL 2)
  message(FATAL_ERROR "a bad option should exit 2, got ${badopt_rc}")
endif()
require_contains("the error" "${badopt_err}" "--frames needs a frame count")
