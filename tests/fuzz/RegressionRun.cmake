# One fuzz target's CI run (see CMakeLists.txt): cmake -DFUZZER=... -DSEEDS=... -DWORK=... -DRUNS=...
# -P RegressionRun.cmake. New inputs go to WORK, never into the seed folder of the sources.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
execute_process(COMMAND "${FUZZER}" -seed=1 -runs=${RUNS} -rss_limit_mb=2048 -timeout=10
        "-artifact_prefix=${WORK}/artifacts/" "${WORK}/corpus" "${SEEDS}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in ${WORK}/artifacts")
endif()
