# The header check: every layer header compiles alone, in a translation unit of its own that
# includes it and nothing else, against its library's usage requirements. Target vz_header_check
# builds them all (scripts/test does); it is not part of the default build.
#
# Each check parses what the header pulls in, and nearly all of that is the same few project
# headers and the standard library behind them: parsed afresh ~490 times it was a fifth of a CI
# run. So a check starts from a precompiled base: the largest header of VZ_HEADER_CHECK_BASES
# that the checked header includes anyway, directly or through others. The check stays as strict
# as compiling the header alone: everything the base declares, the header would have seen through
# its own includes. A header that includes no base (an enum, a small interface) is checked
# without one; a base is checked from a smaller base it includes, never from itself.
#
# Bases, preferred in this order (the first that a header includes wins): large first, each
# shared by many headers. One precompiled base is made per library and base in use.
set(VZ_HEADER_CHECK_BASES
    source/rhythm/MusicBeatState.h
    engine/sprites/VzSprite.h
    engine/graphics/VzGraphicAsset.h
    platform/display/BitmapData.h
    kit/Dynamic.h
    kit/Delegate.h
    video/WebmModule.h
    kit/Ref.h
    engine/input/VzGamepadAnalogStick.h
    modloader/format/BaseParseFormat.h)
# A base shared by fewer headers of a library than this costs more to precompile than it saves;
# those headers fall back to their next base.
set(VZ_HEADER_CHECK_MIN_GROUP 3)

add_custom_target(vz_header_check)

# Used in a function: when global property `prop` is set, sets `out` in the function's caller
# to its value and returns from the function (a macro's return() leaves the function calling it).
macro(_vz_return_if_known prop out)
    get_property(_vz_known GLOBAL PROPERTY "${prop}" SET)
    if(_vz_known)
        get_property(_vz_value GLOBAL PROPERTY "${prop}")
        set(${out} "${_vz_value}" PARENT_SCOPE)
        return()
    endif()
endmacro()

# The project headers (relative to the source root) that `header` includes with quotes.
function(_vz_direct_includes header out)
    _vz_return_if_known("VZ_HINC_${header}" ${out})
    set(list "")
    if(EXISTS "${CMAKE_SOURCE_DIR}/${header}")
        file(STRINGS "${CMAKE_SOURCE_DIR}/${header}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS lines)
            if(line MATCHES "\"([^\"]+)\"" AND EXISTS "${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}")
                list(APPEND list "${CMAKE_MATCH_1}")
            endif()
        endforeach()
    endif()
    set_property(GLOBAL PROPERTY "VZ_HINC_${header}" "${list}")
    set(${out} "${list}" PARENT_SCOPE)
endfunction()

# Every project header that `header` reaches through its includes (itself left out).
function(_vz_include_closure header out)
    _vz_return_if_known("VZ_HCLO_${header}" ${out})
    # An include cycle ends here instead of recursing for ever.
    set_property(GLOBAL PROPERTY "VZ_HCLO_${header}" "")
    _vz_direct_includes("${header}" direct)
    set(closure "${direct}")
    foreach(inc IN LISTS direct)
        _vz_include_closure("${inc}" sub)
        list(APPEND closure ${sub})
    endforeach()
    list(REMOVE_DUPLICATES closure)
    list(REMOVE_ITEM closure "${header}")
    set_property(GLOBAL PROPERTY "VZ_HCLO_${header}" "${closure}")
    set(${out} "${closure}" PARENT_SCOPE)
endfunction()

# vz_header_check(target headers...): the checks of the target's headers (absolute paths).
function(vz_header_check target)
    set(rels "")
    foreach(abs IN LISTS ARGN)
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${abs}")
        list(APPEND rels "${rel}")
        _vz_include_closure("${rel}" closure)
        set(candidates "")
        foreach(base IN LISTS VZ_HEADER_CHECK_BASES)
            if(base IN_LIST closure)
                list(APPEND candidates "${base}")
            endif()
        endforeach()
        string(MAKE_C_IDENTIFIER "${rel}" id)
        set("cand_${id}" "${candidates}")
    endforeach()

    # Give every header its first base, then move the headers of too small groups on to their
    # next base until the groups settle.
    set(changed TRUE)
    while(changed)
        set(changed FALSE)
        foreach(base IN LISTS VZ_HEADER_CHECK_BASES)
            set("members_${base}" "")
        endforeach()
        foreach(rel IN LISTS rels)
            string(MAKE_C_IDENTIFIER "${rel}" id)
            if(cand_${id})
                list(GET "cand_${id}" 0 first)
                list(APPEND "members_${first}" "${rel}")
            endif()
        endforeach()
        foreach(base IN LISTS VZ_HEADER_CHECK_BASES)
            list(LENGTH "members_${base}" size)
            if(size GREATER 0 AND size LESS VZ_HEADER_CHECK_MIN_GROUP)
                foreach(rel IN LISTS "members_${base}")
                    string(MAKE_C_IDENTIFIER "${rel}" id)
                    list(REMOVE_AT "cand_${id}" 0)
                endforeach()
                set(changed TRUE)
            endif()
        endforeach()
    endwhile()
    set(plain "")
    foreach(rel IN LISTS rels)
        string(MAKE_C_IDENTIFIER "${rel}" id)
        if(NOT cand_${id})
            list(APPEND plain "${rel}")
        endif()
    endforeach()

    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_header_check")
    set(group 0)
    foreach(base IN ITEMS "" ${VZ_HEADER_CHECK_BASES})
        if(base STREQUAL "")
            set(members "${plain}")
        else()
            set(members "${members_${base}}")
        endif()
        if(NOT members)
            continue()
        endif()
        set(sources "")
        foreach(rel IN LISTS members)
            set(src "${dir}/${rel}.cxx")
            set(text "#include \"${rel}\"\n")
            if(EXISTS "${src}")
                file(READ "${src}" old)
            else()
                set(old "")
            endif()
            if(NOT old STREQUAL text)
                file(WRITE "${src}" "${text}")
            endif()
            list(APPEND sources "${src}")
        endforeach()
        set(name "${target}_header_check_${group}")
        math(EXPR group "${group} + 1")
        add_library(${name} OBJECT EXCLUDE_FROM_ALL ${sources})
        target_link_libraries(${name} PRIVATE ${target})
        # Nothing links the checks: each is parsed and checked, no code is made (the precompiled
        # bases are made for real).
        set_target_properties(${name} PROPERTIES UNITY_BUILD OFF VZ_NO_FUZZ_COVERAGE ON
            CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/syntax-only")
        if(NOT base STREQUAL "")
            target_precompile_headers(${name} PRIVATE "${CMAKE_SOURCE_DIR}/${base}")
        endif()
        add_dependencies(vz_header_check ${name})
    endforeach()
endfunction()
