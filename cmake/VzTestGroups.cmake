# Run by ctest (through the include file vz_test_groups writes): lists the tests of one GoogleTest
# program and registers one ctest entry per source file, running that file's tests in one process
# with --gtest_filter. A process per test cost a sanitised start-up per test; a process per file
# keeps the entry's name pointing at the file and gtest's output naming the failing test.
#
# Expects VZ_EXE, VZ_OUT (the generated test file), VZ_LABEL, VZ_TIMEOUT, VZ_COST (ctest starts
# the costlier entries first), VZ_COSTS (entry=seconds of the entries that take longer),
# VZ_INCLUDE_FILE (the file that sets these), VZ_WORKDIR, VZ_LIST_TIMEOUT.

cmake_policy(VERSION 3.25)

# A function, so that the names it sets stay out of the other programs' listings.
function(vz_register_test_groups)
    if(NOT EXISTS "${VZ_EXE}")
        get_filename_component(exe_name "${VZ_EXE}" NAME)
        add_test("${exe_name}_NOT_BUILT" "${exe_name}_NOT_BUILT")
        return()
    endif()

    if(NOT EXISTS "${VZ_OUT}" OR "${VZ_EXE}" IS_NEWER_THAN "${VZ_OUT}"
            OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${VZ_OUT}"
            OR "${VZ_INCLUDE_FILE}" IS_NEWER_THAN "${VZ_OUT}")
        set(listing "${VZ_OUT}.json")
        file(REMOVE "${listing}")
        execute_process(COMMAND "${VZ_EXE}" --gtest_list_tests "--gtest_output=json:${listing}"
            WORKING_DIRECTORY "${VZ_WORKDIR}" TIMEOUT ${VZ_LIST_TIMEOUT}
            RESULT_VARIABLE listed OUTPUT_VARIABLE list_output ERROR_VARIABLE list_output)
        get_filename_component(exe_name "${VZ_EXE}" NAME)
        if(NOT listed EQUAL 0 OR NOT EXISTS "${listing}")
            # The entry reruns the listing so that its failure shows in the test report; the
            # next ctest run lists again.
            file(REMOVE "${VZ_OUT}")
            add_test("${exe_name}:listing" "${VZ_EXE}" --gtest_list_tests)
            return()
        endif()

        # gtest writes one key per line: suites at six spaces of indent, tests and their file at ten.
        # Only those lines are read: the brackets of the others would upset CMake's lists.
        file(STRINGS "${listing}" lines REGEX "^(      |          )\"(name|file)\": ")
        set(files "")
        set(suite "")
        set(test "")
        foreach(line IN LISTS lines)
            if(line MATCHES "^      \"name\": \"(.*)\",$")
                string(REPLACE "\\/" "/" suite "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^          \"name\": \"(.*)\",$")
                string(REPLACE "\\/" "/" test "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^          \"file\": \"(.*)\",$")
                string(REPLACE "\\/" "/" file "${CMAKE_MATCH_1}")
                string(MAKE_C_IDENTIFIER "${file}" fid)
                string(MAKE_C_IDENTIFIER "${suite}" sid)
                if(NOT DEFINED "suites_${fid}")
                    list(APPEND files "${file}")
                    set("suites_${fid}" "")
                endif()
                if(NOT "${suite}" IN_LIST "suites_${fid}")
                    list(APPEND "suites_${fid}" "${suite}")
                endif()
                if(NOT DEFINED "files_${sid}")
                    set("files_${sid}" "")
                endif()
                if(NOT "${fid}" IN_LIST "files_${sid}")
                    list(APPEND "files_${sid}" "${fid}")
                endif()
                list(APPEND "tests_${fid}_${sid}" "${suite}.${test}")
            endif()
        endforeach()

        set(script "")
        foreach(file IN LISTS files)
            string(MAKE_C_IDENTIFIER "${file}" fid)
            set(patterns "")
            foreach(suite IN LISTS "suites_${fid}")
                string(MAKE_C_IDENTIFIER "${suite}" sid)
                list(LENGTH "files_${sid}" spread)
                if(spread EQUAL 1)
                    list(APPEND patterns "${suite}.*")
                else()
                    list(APPEND patterns ${tests_${fid}_${sid}})
                endif()
            endforeach()
            list(JOIN patterns ":" filter)
            string(REGEX REPLACE "^(.*/)?tests/" "" name "${file}")
            string(REGEX REPLACE "\\.[^./]*$" "" name "${name}")
            set(cost ${VZ_COST})
            foreach(entry IN LISTS VZ_COSTS)
                if(entry MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL name)
                    set(cost ${CMAKE_MATCH_2})
                endif()
            endforeach()
            string(APPEND script
                "add_test([==[${name}]==] [==[${VZ_EXE}]==] [==[--gtest_filter=${filter}]==])\n"
                "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${VZ_LABEL}]==]"
                " TIMEOUT ${VZ_TIMEOUT} COST ${cost} WORKING_DIRECTORY [==[${VZ_WORKDIR}]==])\n")
        endforeach()
        file(WRITE "${VZ_OUT}" "${script}")
    endif()
endfunction()

vz_register_test_groups()
if(EXISTS "${VZ_OUT}")
    include("${VZ_OUT}")
endif()
