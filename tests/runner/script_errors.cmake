# A bad script line names its line and fails the run; so does a failed check; so does an unreadable script.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
set(cases
  "frames 1\\nfrobnicate now|1|line 2: unknown command \"frobnicate\""
  "frames 1\\n\\n# comment\\nwait soon|1|line 4: wait: not a number of seconds: soon"
  "date 2026-02-30 10:00|1|line 1: date: not a date and time"
  "expect text GameMgr \"x\"|1|line 1: expect text: \"GameMgr\" has no control with a text"
  "expect exists Nobody|1|line 1: expected an object named \"Nobody\""
  "frames 2\\necho \"never closed|2|line 2: a quoted word is not closed"
  "zone Mars/Olympus|1|line 1: zone: unknown time zone: Mars/Olympus"
  "click Missing|1|line 1: click: no active object named \"Missing\""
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

run_quillmere(missing ${QUILLMERE} --headless --data-dir ${WORK}/data --script ${WORK}/nope.qms)
if(NOT missing_rc EQUAL 2)
  message(FATAL_ERROR "a missing script should exit 2, got ${missing_rc}")
endif()
run_quillmere(badopt ${QUILLMERE} --headless --frames lots)
if(NOT badopt_rc EQUAL 2)
  message(FATAL_ERROR "a bad option should exit 2, got ${badopt_rc}")
endif()
require_contains("the error" "${badopt_err}" "--frames needs a frame count")
