# Precompiled headers pay off in a clean build (CI). A compiler cache serves a developer better,
# and it cannot cache the sources that read them, so they default to off under ccache.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    option(VZ_PCH "Precompile the heavy headers of the test programs" OFF)
else()
    option(VZ_PCH "Precompile the heavy headers of the test programs" ON)
endif()
if(NOT VZ_PCH)
    set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

# Unity builds: every target compiles its sources in batches, so that the engine's, SDL's and the
# standard library's headers are parsed once per batch instead of once per source. In a clean
# build (CI) that more than halves the compile time; a compiler cache serves a developer better
# (a batch misses the cache whenever one of its sources changes, and the generated batch names
# each source by its absolute path, which no other checkout shares), so they default to off under
# ccache. -DVZ_UNITY=ON checks locally that new file-local names do not clash within a batch.
# The header-set check still compiles every header alone.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    option(VZ_UNITY "Compile the sources of each target in batches (unity build)" OFF)
else()
    option(VZ_UNITY "Compile the sources of each target in batches (unity build)" ON)
endif()
# Large batches: every batch parses the project's headers again and makes its own copy of every
# inline function and template it uses, which the sanitizers then instrument. A clean CI build
# took a fifth more CPU time with batches of 16 and 6 % more with 32; two cores stay busy either
# way (the fuzz targets fill the end of the build).
set(VZ_UNITY_BATCH 64 CACHE STRING "Sources per unity batch")
if(VZ_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VZ_UNITY_BATCH})
endif()

# Shared settings of the project's own targets. Third-party headers stay warning-free
# through pkg-config's -isystem; -Werror applies to our code only. vz_tool_options: the same
# without the sanitizers, for the build-time tools whose run is a step of every build (the asset
# pack generator took five times as long under them, and the pack it writes is the same).
add_library(vz_tool_options INTERFACE)
add_library(vz_options INTERFACE)
target_link_libraries(vz_options INTERFACE vz_tool_options)
target_include_directories(vz_tool_options INTERFACE "${CMAKE_SOURCE_DIR}")
target_compile_options(vz_tool_options INTERFACE -Wall -Wextra)
# Source positions print relative to the project. A developer's compiler cache that rewrites
# paths relative to the build folder (ccache's base_dir) hands the compiler "../../x.cpp"
# instead, so that one cache serves several checkouts; VZ_CACHE_RELATIVE maps that form.
option(VZ_CACHE_RELATIVE "Sources reach the compiler relative to a build folder two levels down" OFF)
if(VZ_CACHE_RELATIVE)
    target_compile_options(vz_tool_options INTERFACE "-ffile-prefix-map=../../=")
else()
    target_compile_options(vz_tool_options INTERFACE "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
endif()
if(VZ_WERROR)
    target_compile_options(vz_tool_options INTERFACE -Werror)
endif()
# g++ takes every source a unity batch includes for a header and flags each test fixture or type
# of the file's anonymous namespace that a named class uses. The header-set check, built without
# batches, keeps the warning for the real headers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(vz_tool_options INTERFACE
        "$<$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>:-Wno-subobject-linkage>")
endif()
if(VZ_SANITIZE)
    target_compile_options(vz_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(vz_options INTERFACE -fsanitize=address,undefined)
endif()
# Coverage hooks for libFuzzer in every object: the fuzz targets link -fsanitize=fuzzer, the
# tests link the same objects without it (the sanitizer runtime stubs the hooks).
if(VZ_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VZ_FUZZ needs clang (libFuzzer)")
    endif()
    # Programs that no fuzz target links (the tests, the game's main) set VZ_NO_FUZZ_COVERAGE:
    # the hooks cost a fifth of their compile time and nothing reads them.
    target_compile_options(vz_options INTERFACE
        "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VZ_NO_FUZZ_COVERAGE>>>:-fsanitize=fuzzer-no-link>")
    if(NOT VZ_SANITIZE)
        # Stopping at the first undefined behaviour makes the fuzzer keep the input that showed it.
        target_compile_options(vz_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
            -fno-sanitize-recover=all)
        target_link_options(vz_options INTERFACE -fsanitize=address,undefined)
    endif()
endif()

# The standard headers most sources include (and SDL's, which the sources of every layer over the
# platform call), precompiled instead of parsed once per unity batch. Only third-party and standard headers: a source still has to include
# the project's headers it uses, and the header check compiles every header without them.
set(VZ_STD_PCH <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <filesystem>
    <functional> <limits> <map> <memory> <optional> <span> <string> <string_view> <unordered_map>
    <utility> <vector>)
set(VZ_PLATFORM_PCH ${VZ_STD_PCH} <SDL.h>)

# vz_platform_pch(target): the target reads the precompiled VZ_PLATFORM_PCH that every library over
# the platform layer (and every fuzz target) shares. Made once per target of its own, one for the
# optimised libraries and one for VZ_UNOPTIMISED's (the compilers refuse a precompiled header made
# at another optimisation level), instead of once per library: it was a second or more of every
# library's compile, and with g++ as much as checking a whole library of one or two batches. A
# small target makes it so that no library waits for another library's sources.
function(vz_platform_pch target)
    set(owner vz_platform_pch)
    if(target IN_LIST VZ_UNOPTIMISED)
        set(owner vz_platform_pch_unoptimised)
    endif()
    if(NOT TARGET ${owner})
        set(source "${CMAKE_BINARY_DIR}/${owner}.cxx")
        if(NOT EXISTS "${source}")
            file(WRITE "${source}" "// The precompiled header's owner compiles nothing of its own.\n")
        endif()
        add_library(${owner} OBJECT "${source}")
        target_link_libraries(${owner} PRIVATE vz_options PkgConfig::SDL2)
        if(owner STREQUAL "vz_platform_pch_unoptimised")
            target_compile_options(${owner} PRIVATE -O0)
        endif()
        target_precompile_headers(${owner} PRIVATE ${VZ_PLATFORM_PCH})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# vz_header_set(target headers...): the target's headers as its public header set, each of them
# compiled alone by the header check (cmake/VzHeaderCheck.cmake, target vz_header_check).
function(vz_header_set name)
    if(NOT ARGN)
        return()
    endif()
    get_target_property(type ${name} TYPE)
    set(scope PUBLIC)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(scope INTERFACE)
    endif()
    target_sources(${name} ${scope} FILE_SET HEADERS BASE_DIRS "${CMAKE_SOURCE_DIR}" FILES ${ARGN})
    vz_header_check(${name} ${ARGN})
endfunction()

# VZ_UNOPTIMISED: the layer libraries compiled at -O0 whatever the build type (the ci preset names
# the engine and the game). Their code is logic around the hot pixel, sound and file work of the
# platform layer below: optimising it was a third of the CI build and made the tests only a
# little faster (the unit tests took 15 % more CPU time unoptimised, the first session 4 %).
set(VZ_UNOPTIMISED "" CACHE STRING "Layer libraries compiled unoptimised whatever the build type")
function(vz_optimisation name)
    if(name IN_LIST VZ_UNOPTIMISED)
        target_compile_options(${name} PRIVATE -O0)
    endif()
endfunction()

# vz_layer_library(name DIR dir LIBS ...): a static library of every .cpp below dir
# (an interface library while the layer has no sources yet), with every .h below dir as its
# header set.
function(vz_layer_library name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${ARG_DIR}/*.h")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC vz_options ${ARG_LIBS})
        # Every layer library stands on the platform layer and its SDL.
        vz_platform_pch(${name})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE vz_options ${ARG_LIBS})
    endif()
    vz_header_set(${name} ${headers})
endfunction()
