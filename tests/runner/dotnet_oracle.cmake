# The .NET vectors under tests/fixtures/dotnet are what Mono prints today: recompiles the oracle
# programs of tools/dotnet-oracle, runs them on their case files and compares. Skips (passing, with a
# message) where Mono or faketime is not installed; tools/setup.sh installs both, so in CI it runs.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake.inc)
find_program(MCS mcs)
find_program(MONO mono)
find_program(SH sh)
find_program(FAKETIME faketime)
if(NOT MCS OR NOT MONO OR NOT SH OR NOT FAKETIME)
  message(STATUS "dotnet_oracle: skipped, Mono (mcs and mono) or faketime is not installed")
  return()
endif()

set(tools ${SOURCE}/tools/dotnet-oracle)
set(fixtures ${SOURCE}/tests/fixtures/dotnet)
execute_process(COMMAND ${SH} ${tools}/generate.sh ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the oracle did not run (exit ${rc}):\n${out}\n${err}")
endif()

find_program(DIFF diff)
set(stale "")
foreach(name dates cultures numbers composite)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${fixtures}/${name}.tsv ${WORK}/${name}.tsv
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    set(detail "")
    if(DIFF)
      execute_process(COMMAND ${DIFF} -u ${fixtures}/${name}.tsv ${WORK}/${name}.tsv OUTPUT_VARIABLE detail)
      string(SUBSTRING "${detail}" 0 4000 detail)
    endif()
    string(APPEND stale "${name}.tsv differs from Mono's output:\n${detail}\n")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "${stale}Regenerate with tools/dotnet-oracle/generate.sh and check the new vectors.")
endif()
