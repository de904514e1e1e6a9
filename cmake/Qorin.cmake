# Build helpers shared by every directory: one static library per unit, one test
# executable per library, one benchmark executable per hot path.

# Flags every target of ours gets; kept on an interface target so third-party
# code we compile never sees them.
add_library(qorin_flags INTERFACE)
target_compile_options(qorin_flags INTERFACE
    -Wall -Wextra -ffp-contract=off -fno-strict-aliasing
    $<$<BOOL:${QORIN_WERROR}>:-Werror>)
target_include_directories(qorin_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(qorin_flags INTERFACE
    $<$<BOOL:${QORIN_SYSTEM_ALLOCATOR}>:QORIN_SYSTEM_ALLOCATOR=1>)
if(QORIN_SANITIZE)
    target_compile_options(qorin_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
    target_link_options(qorin_flags INTERFACE -fsanitize=address,undefined)
endif()
if(QORIN_SANITIZE_THREAD)
    target_compile_options(qorin_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(qorin_flags INTERFACE -fsanitize=thread)
endif()

# One precompiled header of standard library includes, built once and reused by
# every target (the flags above are identical for all of them).
set(QORIN_PCH_HEADERS
    <algorithm> <array> <atomic> <cstddef> <cstdint> <cstring> <functional> <memory>
    <mutex> <optional> <span> <string> <string_view> <utility> <vector>)
if(QORIN_PCH)
    add_library(qorin_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(qorin_pch PRIVATE qorin_flags)
    target_precompile_headers(qorin_pch PRIVATE ${QORIN_PCH_HEADERS})
endif()

function(_qorin_common target)
    target_link_libraries(${target} PRIVATE qorin_flags)
    if(QORIN_PCH)
        target_precompile_headers(${target} REUSE_FROM qorin_pch)
    endif()
    if(QORIN_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
endfunction()

# qorin_library(NAME SOURCES a.cpp b.cpp DEPS other_lib ... [LIBS system_libs ...])
# DEPS and LIBS are public: a library's users see what it includes.
function(qorin_library name)
    cmake_parse_arguments(Q "" "" "SOURCES;DEPS;LIBS" ${ARGN})
    if(Q_SOURCES)
        add_library(${name} STATIC ${Q_SOURCES})
        _qorin_common(${name})
        target_link_libraries(${name} PUBLIC qorin_flags ${Q_DEPS} ${Q_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE qorin_flags ${Q_DEPS} ${Q_LIBS})
    endif()
endfunction()

# Executables get the program-wide operator new/delete unless the system allocator is chosen.
function(_qorin_link_allocator target)
    if(TARGET core_memory_new AND NOT QORIN_SYSTEM_ALLOCATOR)
        target_link_libraries(${target} PRIVATE core_memory_new)
    endif()
endfunction()

# qorin_test(NAME SOURCES a_test.cpp ... DEPS lib ...)
function(qorin_test name)
    cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${Q_SOURCES})
    _qorin_common(${name})
    target_link_libraries(${name} PRIVATE ${Q_DEPS} qorin_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    _qorin_link_allocator(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 120)
endfunction()

# qorin_bench(NAME SOURCES a_bench.cpp ... DEPS lib ...): built with the tests, run by hand.
function(qorin_bench name)
    cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${Q_SOURCES})
    _qorin_common(${name})
    target_link_libraries(${name} PRIVATE ${Q_DEPS} benchmark::benchmark benchmark::benchmark_main)
    _qorin_link_allocator(${name})
endfunction()

# Adds every immediate subdirectory that has a CMakeLists.txt, in name order, so a new
# unit is picked up by creating its directory. Targets may name libraries declared in
# directories added later: CMake resolves them when it generates.
function(qorin_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
