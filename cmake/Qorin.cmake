# Build helpers shared by every directory: one static library per unit, one test program per
# area, one benchmark executable per hot path.

# Flags every target of ours gets; kept on an interface target so third-party
# code we compile never sees them.
add_library(qorin_flags INTERFACE)
target_compile_options(qorin_flags INTERFACE
    -Wall -Wextra -ffp-contract=off -fno-strict-aliasing
    $<$<BOOL:${QORIN_WERROR}>:-Werror>)
# At -O3 g++ 12 reports impossible copy sizes, frees and indices inside the standard library's inlined
# string and vector code; in a Release build they stay warnings, so that warnings as errors
# still build it.
if(QORIN_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(qorin_flags INTERFACE
        $<$<CONFIG:Release>:-Wno-error=stringop-overflow -Wno-error=stringop-overread
                            -Wno-error=free-nonheap-object -Wno-error=array-bounds>)
endif()
target_include_directories(qorin_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
# Unity batches include their sources by absolute path: __FILE__ named the clone's folder, and
# ccache missed every batch that used it when another clone (CI builds a fresh one) compiled it.
target_compile_options(qorin_flags INTERFACE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
target_compile_definitions(qorin_flags INTERFACE
    $<$<BOOL:${QORIN_SYSTEM_ALLOCATOR}>:QORIN_SYSTEM_ALLOCATOR=1>)

# g++ collects its own garbage each time its heap passes 128 MB and then doubles; a batch of
# sources grows far past that, and the collections took 5-13 % of a large batch's compile (the
# code is the same either way). Where the machine has 1 GB for each of the compiles ninja runs
# at once (the processors plus two), the heap grows to 1 GB before the first collection, and the
# largest compiles take up to two fifths more memory (1.2 -> 1.6 GB under the sanitizers).
# QORIN_COMPILER_HEAP_MB=0 keeps g++'s default.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    if(NOT DEFINED QORIN_COMPILER_HEAP_MB)
        cmake_host_system_information(RESULT qorin_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
        cmake_host_system_information(RESULT qorin_cores QUERY NUMBER_OF_LOGICAL_CORES)
        math(EXPR qorin_memory_per_job "${qorin_memory_mb} / (${qorin_cores} + 2)")
        set(qorin_heap 0)
        if(qorin_memory_per_job GREATER_EQUAL 1024)
            set(qorin_heap 1024)
        endif()
        set(QORIN_COMPILER_HEAP_MB ${qorin_heap} CACHE STRING
            "Heap g++ grows to before collecting its garbage, in MB (0: g++'s own default)")
    endif()
    if(QORIN_COMPILER_HEAP_MB GREATER 0)
        math(EXPR qorin_heap_kb "${QORIN_COMPILER_HEAP_MB} * 1024")
        target_compile_options(qorin_flags INTERFACE --param=ggc-min-heapsize=${qorin_heap_kb})
    endif()
endif()
# g++ deallocates with the size by default; clang 14 only when asked (the allocator's tests call
# the sized forms).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(qorin_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()
# Our code asks these instead of the compilers' own macros: clang defines none of g++'s.
if(QORIN_SANITIZE OR QORIN_FUZZ)
    target_compile_definitions(qorin_flags INTERFACE QORIN_ADDRESS_SANITIZER=1)
endif()
if(QORIN_SANITIZE_THREAD)
    target_compile_definitions(qorin_flags INTERFACE QORIN_THREAD_SANITIZER=1)
endif()
if(QORIN_SANITIZE)
    target_compile_options(qorin_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
    # Every memory access is checked through a call into the run-time instead of inline code: the
    # same checks, and a tenth less compile time for the whole pass, for tests that run a third
    # longer in the biggest program (62 -> 86 CPU-s).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(qorin_flags INTERFACE --param=asan-instrumentation-with-call-threshold=0)
    elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(qorin_flags INTERFACE -mllvm -asan-instrumentation-with-call-threshold=0)
    endif()
    target_link_options(qorin_flags INTERFACE -fsanitize=address,undefined)
endif()
if(QORIN_COVERAGE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QORIN_COVERAGE needs clang: configure with CC=clang CXX=clang++ (scripts/fuzz-coverage does)")
    endif()
    # Counted by source region, so a function the optimiser inlined into its caller, or a unity
    # batch merged with its neighbours, still shows as run.
    target_compile_options(qorin_flags INTERFACE -fprofile-instr-generate -fcoverage-mapping)
    target_link_options(qorin_flags INTERFACE -fprofile-instr-generate)
endif()
if(QORIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QORIN_FUZZ needs clang with libFuzzer: configure with CC=clang CXX=clang++ (scripts/fuzz does)")
    endif()
    if(NOT QORIN_SYSTEM_ALLOCATOR)
        message(FATAL_ERROR "QORIN_FUZZ needs QORIN_SYSTEM_ALLOCATOR=ON: AddressSanitizer watches the system allocator")
    endif()
    # Every library is instrumented for coverage; only the fuzz binaries link libFuzzer's main.
    target_compile_options(qorin_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(qorin_flags INTERFACE -fsanitize=address,undefined)
endif()
if(QORIN_SANITIZE_THREAD)
    target_compile_options(qorin_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(qorin_flags INTERFACE -fsanitize=thread)
endif()

# Debug information: line tables only (-g1) unless a developer asks for full information.
# Stack traces, crash reports and profilers need no more, and full information made every
# statically linked program several times larger and its link several times slower.
if(NOT QORIN_FULL_DEBUG_INFO)
    target_compile_options(qorin_flags INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endif()
# g++ leaves an object's debug information, but for its line tables, in a file beside the
# object (.dwo) instead of copying it into every program the object is linked into: 28 programs
# each carried the libraries' function descriptions (build/ 1.34 -> 1.10 GB). The line tables
# stay in the programs, so stack traces and crash reports name files and lines without the .dwo
# files; debuggers read those from the build folder.
if(QORIN_SPLIT_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(qorin_flags INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)
endif()

# Disk: debug sections are compressed in objects and programs (debuggers, the crash reporter's
# stack walker and the sanitizers read them as they are); archives are thin (they name their
# objects instead of copying them).
if(NOT QORIN_FUZZ)
    # Sections per function only pay where programs link static libraries and drop what they
    # never call; beside shared libraries they made every object a quarter larger for nothing,
    # and in test code (QORIN_TEST_CODE), whose every test and helper its program keeps, a fifth.
    if(NOT QORIN_SHARED_LIBS)
        set(qorin_not_test $<NOT:$<BOOL:$<TARGET_PROPERTY:QORIN_TEST_CODE>>>)
        target_compile_options(qorin_flags INTERFACE $<${qorin_not_test}:-ffunction-sections>
                                                     $<${qorin_not_test}:-fdata-sections>)
    endif()
    target_compile_options(qorin_flags INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
    target_link_options(qorin_flags INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-Wl,--compress-debug-sections=zlib>)
endif()
# Sanitizer builds link the project's libraries as shared objects: instrumented code is large,
# and one copy of each library serves every test program instead of one copy per program. All
# code is position independent then, so one precompiled header serves libraries and programs.
# Programs stay position dependent there: an instrumented program's globals carry so many
# addresses that a position-independent one spent a quarter of its size on their relocations.
if(QORIN_SHARED_LIBS)
    target_compile_options(qorin_flags INTERFACE -fPIC)
    target_link_options(qorin_flags INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
set(CMAKE_C_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_C_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

# Code that only tests the program (unit tests and fuzz replays) is compiled without
# optimisation: it runs briefly, and it is most of the build's compile time (-O2 cost it about
# twice as much, -O1 a fifth more than -O0). The libraries it tests, the client and the
# benchmarks keep the build type's optimisation.
add_library(qorin_test_flags INTERFACE)
target_link_libraries(qorin_test_flags INTERFACE qorin_flags)
if(NOT QORIN_FULL_DEBUG_INFO)
    target_compile_options(qorin_test_flags INTERFACE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
endif()
if(NOT QORIN_FUZZ)
    target_link_options(qorin_test_flags INTERFACE -Wl,--gc-sections)
endif()

# A faster linker when one is installed: mold, else lld. Both take the same options as the
# default one for everything we link.
if(NOT QORIN_LINKER)
    find_program(QORIN_MOLD mold)
    find_program(QORIN_LLD ld.lld)
    if(QORIN_MOLD)
        set(QORIN_LINKER mold)
    elseif(QORIN_LLD)
        set(QORIN_LINKER lld)
    else()
        set(QORIN_LINKER default)
    endif()
    set(QORIN_LINKER ${QORIN_LINKER} CACHE STRING "Linker: mold, lld or default")
endif()
if(NOT QORIN_LINKER STREQUAL "default")
    target_link_options(qorin_flags INTERFACE -fuse-ld=${QORIN_LINKER})
endif()
# Shared libraries may pack their relative relocations (an instrumented library's data is full of
# addresses), but only GNU ld (2.38 on) also marks such a library as needing glibc's support for
# them; mold 1.10 and lld 14 leave that out, and glibc then refuses to load the library. Packing
# means linking with GNU ld: the sanitizer build's 282 libraries took 100 processor-s to link that
# way against 37 with mold, and the whole build 557 s against 521 on two processors, for libraries
# a fifth smaller (531 MB against 673; QORIN_PACK_RELOCATIONS=ON where disk is short).
option(QORIN_PACK_RELOCATIONS "Shared libraries: pack relative relocations (links with GNU ld: slower, a fifth smaller)" OFF)
if(QORIN_SHARED_LIBS AND QORIN_PACK_RELOCATIONS)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=bfd;-Wl,-z,pack-relative-relocs" QORIN_PACKED_RELOCATIONS_LINK)
    if(QORIN_PACKED_RELOCATIONS_LINK)
        set(qorin_shared_library $<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>)
        target_link_options(qorin_flags INTERFACE $<${qorin_shared_library}:-fuse-ld=bfd>
                                                  $<${qorin_shared_library}:-Wl,-z,pack-relative-relocs>)
    endif()
endif()

# One precompiled header of standard library includes, built once and reused by every
# library and program (the flags above are identical for all of them), and one more with the
# test frameworks for the test code, whose flags differ. Besides the headers nearly every source
# names, those that most batches still parsed on their own (<cmath> in three in four, the maps
# and sets in half, <chrono> and <thread> in two in five): 2-4 % less time for each batch, and a
# header 23 MB larger that costs nothing to load where it is not needed.
set(QORIN_PCH_HEADERS
    <algorithm> <array> <atomic> <bit> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <deque> <functional> <iterator> <limits> <list> <map> <memory> <mutex> <new>
    <optional> <set> <span> <string> <string_view> <thread> <tuple> <unordered_map>
    <unordered_set> <utility> <vector>)
# ccache hashes a checksum of each precompiled header instead of the header (CCACHE_PCH_EXTSUM at
# the launcher; the header's own compile writes it, cmake/pch-checksum.py, so nothing uses the
# header before its checksum exists). clang's header names the clone's folders, and hashed as it
# was, a fresh clone (CI builds one) missed every compile that used it: its checksum is of what
# it is made from, and the compiles that use it name only the header's file (clang's -include of
# its text by an absolute path went into every hash as it was). g++'s header names no folder,
# but ccache read all of its 80-110 MB for every compile that used it: its checksum is of its bytes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
endif()
find_program(QORIN_PYTHON python3)
function(_qorin_pch_checksum target)
    if(QORIN_PYTHON AND CMAKE_CXX_COMPILER_LAUNCHER)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${QORIN_PYTHON};${PROJECT_SOURCE_DIR}/cmake/pch-checksum.py;${CMAKE_BINARY_DIR};${PROJECT_SOURCE_DIR};--;${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
endfunction()
if(QORIN_PCH)
    add_library(qorin_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(qorin_pch PRIVATE qorin_flags)
    target_precompile_headers(qorin_pch PRIVATE ${QORIN_PCH_HEADERS})
    _qorin_pch_checksum(qorin_pch)
endif()
if(QORIN_PCH AND QORIN_BUILD_TESTS)
    add_library(qorin_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(qorin_test_pch PRIVATE qorin_test_flags GTest::gtest GTest::gmock)
    set_target_properties(qorin_test_pch PROPERTIES QORIN_TEST_CODE ON)
    # GoogleMock stays out: one test source uses it, and it made the header a quarter larger.
    target_precompile_headers(qorin_test_pch PRIVATE ${QORIN_PCH_HEADERS} <gtest/gtest.h>)
    _qorin_pch_checksum(qorin_test_pch)
endif()

# The game UI's libraries, under src/game/client/ui/, are some eighty small ones, nearly each one
# batch; every batch parsed the same engine headers again (the element, text, entity and notice
# headers: about a second of a four-second batch at -O2, cold on three loaded processors). These
# are the headers that, with what they include, three in four of those batches read (the most read
# of them, from a dependency listing of every batch): precompiled once with the standard ones,
# they cost each batch 0.1-0.6 s less (the game UI's batches, cold on three processors: 251 ->
# 226 processor-s, for a header of 4 s; under clang's sanitizers 0.1-0.3 s a batch), and a
# larger set (the game UI's own element helpers too, read by three in five) cost about as much
# more to load as it saved. Only the libraries below the game UI are
# named, so that the header's target links none of the libraries that use it. A game UI library
# takes this header only where it links every library the header's target links: g++ refuses a
# header made with a definition the compile lacks (LTM_DESC, which the crypto library gives its
# users), and a library that does not link them may not find their headers.
set(QORIN_GAME_UI_PCH_HEADERS
    [["engine/shared/notice/ids/ClientNoticeFamilies.h"]] [["game/client/notice/ids/GameNoticeFamilies.h"]]
    [["engine/shared/entity/EntityLookup.h"]] [["engine/shared/entity/EntityProperties.h"]]
    [["engine/shared/entity/EntityComponent.h"]] [["core/log/LogSystem.h"]]
    [["engine/client/ui/uitext/element/UIElement_Text.h"]] [["engine/client/ui/uielement/system/UIElementManager.h"]]
    [["game/client/scriptglue/stubs/GameScriptStubs.h"]] [["net/message/MessageDispatcher.h"]]
    [["engine/shared/physics/world/ObjectFilter.h"]])
if(QORIN_PCH)
    add_library(qorin_game_ui_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    # Linked for their include folders (generated headers among them) and so that the header
    # waits for those headers to be generated; nothing links the header's target itself.
    target_link_libraries(qorin_game_ui_pch PRIVATE qorin_flags engine_shared_notice game_client_notice
        engine_shared_entity core_log engine_client_ui_uitext engine_client_ui_uielement
        game_client_scriptglue net_message engine_shared_physics)
    target_precompile_headers(qorin_game_ui_pch PRIVATE ${QORIN_PCH_HEADERS} ${QORIN_GAME_UI_PCH_HEADERS})
    _qorin_pch_checksum(qorin_game_ui_pch)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _qorin_game_ui_pch_users)
endif()

# Every target `target` links, directly or through the libraries it links (memoized: the game UI's
# libraries share most of theirs).
function(_qorin_link_closure target out)
    get_property(known GLOBAL PROPERTY QORIN_LINK_CLOSURE_${target} SET)
    if(known)
        get_property(closure GLOBAL PROPERTY QORIN_LINK_CLOSURE_${target})
        set(${out} ${closure} PARENT_SCOPE)
        return()
    endif()
    # (Set first: a cycle of static libraries ends here.)
    set_property(GLOBAL PROPERTY QORIN_LINK_CLOSURE_${target} "")
    set(linked)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${target} LINK_LIBRARIES)
        if(own)
            list(APPEND linked ${own})
        endif()
    endif()
    get_target_property(given ${target} INTERFACE_LINK_LIBRARIES)
    if(given)
        list(APPEND linked ${given})
    endif()
    set(closure)
    foreach(item IN LISTS linked)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(NOT TARGET ${item})
            continue()
        endif()
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item IN_LIST closure)
            continue()
        endif()
        _qorin_link_closure(${item} below)
        list(APPEND closure ${item} ${below})
        list(REMOVE_DUPLICATES closure)
    endforeach()
    set_property(GLOBAL PROPERTY QORIN_LINK_CLOSURE_${target} "${closure}")
    set(${out} ${closure} PARENT_SCOPE)
endfunction()

# The game UI's libraries that link all the game UI header's target links take that header.
function(_qorin_game_ui_pch_users)
    _qorin_link_closure(qorin_game_ui_pch needed)
    get_property(libraries GLOBAL PROPERTY QORIN_GAME_UI_LIBRARIES)
    foreach(library IN LISTS libraries)
        _qorin_link_closure(${library} closure)
        set(covered ON)
        foreach(item IN LISTS needed)
            if(NOT item IN_LIST closure)
                set(covered OFF)
                break()
            endif()
        endforeach()
        if(covered)
            set_property(TARGET ${library} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM qorin_game_ui_pch)
            add_dependencies(${library} qorin_game_ui_pch)
        endif()
    endforeach()
endfunction()

function(_qorin_unity target)
    if(QORIN_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
endfunction()

function(_qorin_common target)
    target_link_libraries(${target} PRIVATE qorin_flags)
    if(QORIN_PCH)
        target_precompile_headers(${target} REUSE_FROM qorin_pch)
    endif()
    _qorin_unity(${target})
endfunction()

# The same for test code: the test flags and the test frameworks' precompiled header.
function(_qorin_test_common target)
    target_link_libraries(${target} PRIVATE qorin_test_flags)
    set_target_properties(${target} PROPERTIES QORIN_TEST_CODE ON)
    if(TARGET qorin_test_pch)
        target_precompile_headers(${target} REUSE_FROM qorin_test_pch)
    endif()
    _qorin_unity(${target})
endfunction()

# qorin_library(NAME [STATIC] SOURCES a.cpp b.cpp DEPS other_lib ... [LIBS system_libs ...])
# DEPS and LIBS are public: a library's users see what it includes. STATIC keeps a library
# inside each program that links it even when QORIN_SHARED_LIBS is on (what it holds belongs to
# the program, not to a module of its own). Libraries of test code (under tests/) are always
# static: they link GoogleTest and the test kit, which are static archives, so as shared objects
# each carried a copy of GoogleTest beside the program's own, and the copies built and destroyed
# the same globals (its flags) twice: a filtered run ended in a double free.
function(qorin_library name)
    cmake_parse_arguments(Q "STATIC" "" "SOURCES;DEPS;LIBS" ${ARGN})
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/" test_code_at)
    if(test_code_at EQUAL 0)
        set(Q_STATIC ON)
    endif()
    if(Q_SOURCES)
        if(QORIN_SHARED_LIBS AND NOT Q_STATIC)
            add_library(${name} SHARED ${Q_SOURCES})
        else()
            add_library(${name} STATIC ${Q_SOURCES})
        endif()
        _qorin_common(${name})
        target_link_libraries(${name} PUBLIC qorin_flags ${Q_DEPS} ${Q_LIBS})
        string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/src/game/client/ui/" game_ui_at)
        if(game_ui_at EQUAL 0)
            set_property(GLOBAL APPEND PROPERTY QORIN_GAME_UI_LIBRARIES ${name})
        endif()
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

# qorin_test(NAME [SHARDS N] [COST SECONDS] SOURCES a_test.cpp ... DEPS lib ...)
# Each call is one unit's tests, compiled as an object library NAME in its own directory (so the
# directory can still add definitions, include folders, dependencies or source properties to
# NAME). The units of one area (a layer, or engine/shared, engine/client, game/client) are
# linked into one program, AREA_tests, registered in ctest as AREA_tests_0 ... with one entry
# per shard: the sum of the units' SHARDS (1 each by default), at most QORIN_TEST_SHARDS_MAX.
# COST, the largest of the area's units, is ctest's guess of an entry's seconds before it has
# timed one (a fresh build folder, as in CI): the longest entries start first instead of last.
# Two hundred programs, each linking its own copy of the libraries it
# tests, cost a link each and most of the build folder. With QORIN_TEST_PER_UNIT every unit is
# a program of its own (the threaded units under ThreadSanitizer are built alone that way).
function(qorin_test name)
    cmake_parse_arguments(Q "" "SHARDS;COST" "SOURCES;DEPS" ${ARGN})
    if(NOT Q_SHARDS)
        set(Q_SHARDS 1)
    endif()
    if(QORIN_TEST_PER_UNIT)
        add_executable(${name} ${Q_SOURCES})
        _qorin_test_common(${name})
        target_link_libraries(${name} PRIVATE ${Q_DEPS} qorin_test_support GTest::gtest GTest::gmock GTest::gtest_main)
        _qorin_link_allocator(${name})
        _qorin_register_test_program(${name} ${Q_SHARDS} "${Q_COST}")
        return()
    endif()
    add_library(${name} OBJECT ${Q_SOURCES})
    _qorin_test_common(${name})
    # A unit its directory keeps out of the area's batches still compiles in batches of the area's
    # size: scripts/check-batch-names keeps every unit's sources apart from the whole area's.
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QORIN_TEST_BATCH_SIZE})
    target_link_libraries(${name} PUBLIC ${Q_DEPS} qorin_test_support GTest::gtest GTest::gmock)
    _qorin_add_area_unit(tests ${name} area)
    set_property(GLOBAL APPEND PROPERTY QORIN_TEST_AREA_${area}_SHARDS ${Q_SHARDS})
    set_property(GLOBAL APPEND PROPERTY QORIN_TEST_AREA_${area}_COST ${Q_COST})
endfunction()

# What the unit is as declared, and its place among its area's units (kind: tests or bench);
# the area's program is made once every directory has declared its units.
function(_qorin_add_area_unit kind name out)
    # What the unit is as declared here: the area's program compares it with what the unit is
    # once every directory is read, to tell the units its directory changed afterwards.
    foreach(property IN LISTS QORIN_UNIT_PROPERTIES)
        get_property(value TARGET ${name} PROPERTY ${property})
        set_property(TARGET ${name} PROPERTY QORIN_DECLARED_${property} "${value}")
    endforeach()
    _qorin_area(${kind} area)
    get_property(units GLOBAL PROPERTY QORIN_AREA_${kind}_${area})
    if(NOT units)
        # (A deferred call's arguments are read when it runs: they are spelled out here.)
        cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _qorin_area_${kind}_program [[${area}]])")
    endif()
    set_property(GLOBAL APPEND PROPERTY QORIN_AREA_${kind}_${area} ${name})
    set(${out} ${area} PARENT_SCOPE)
endfunction()

# Sources of an area's units are compiled together, in batches across the units: most units
# have a few sources, and every batch compiled again the inline and template code of all it
# includes. A unit whose directory added anything to it after the call (definitions, include
# folders, options, libraries, source properties other than SKIP_UNITY_BUILD_INCLUSION) is
# compiled on its own as declared; the others are still targets of their own, built only on
# request (`cmake --build build --target NAME` compiles a unit alone), and what they must wait
# for (add_dependencies) the batches wait for.
set(QORIN_UNIT_PROPERTIES SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES
    COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS COMPILE_FEATURES INCLUDE_DIRECTORIES
    INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS INTERFACE_INCLUDE_DIRECTORIES
    PRECOMPILE_HEADERS PRECOMPILE_HEADERS_REUSE_FROM DISABLE_PRECOMPILE_HEADERS UNITY_BUILD UNITY_BUILD_BATCH_SIZE
    UNITY_BUILD_MODE CXX_STANDARD CXX_EXTENSIONS POSITION_INDEPENDENT_CODE LINK_OPTIONS)
# Sources per batch of an area's tests. 32 cost a sixth less compile time than 16 in
# engine/shared alone (330 -> 277 CPU-s at -O0) and about a tenth less over every area at -O0,
# its largest compile taking 1.35 GB (0.95 at 16). Under g++'s sanitizers it saved about 1 % and
# took 2.1 GB for one compile (1.36 at 16), too much for a small machine building four at a
# time: there 16. Under clang's it saves 7 % (760 -> 706 CPU-s for every area's test batches),
# its largest compile 1.8 GB (1.1 at 16). 48 cost a seventh less than 32 again at -O0 (every
# area's test batches, cold on two processors: 622 -> 535 CPU-s, 49 batches -> 35), its largest
# compile 2.2 GB (1.8 at 32). scripts/check-batch-names keeps the larger batches' sources apart.
if(QORIN_SANITIZE AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(QORIN_TEST_BATCH_SIZE 16 CACHE STRING "Sources per batch of an area's test sources")
else()
    set(QORIN_TEST_BATCH_SIZE 48 CACHE STRING "Sources per batch of an area's test sources")
endif()
# At most this many processes share an area's tests (0: one per unit's shard). Under the
# sanitizers a test process costs about a second to start and to check for leaks at its exit,
# with two or three hundred instrumented libraries loaded: 77 shards of one area spent more on
# that than on some of their tests.
set(QORIN_TEST_SHARDS_MAX 16 CACHE STRING "At most this many ctest entries per area's test program (0: no limit)")

# Whether unit's sources may join its area's batches; its sources (absolute) in `sources`.
function(_qorin_unit_batchable unit out sources)
    set(${out} OFF PARENT_SCOPE)
    foreach(property IN LISTS QORIN_UNIT_PROPERTIES)
        get_property(now TARGET ${unit} PROPERTY ${property})
        get_property(declared TARGET ${unit} PROPERTY QORIN_DECLARED_${property})
        if(NOT "${now}" STREQUAL "${declared}")
            return()
        endif()
    endforeach()
    get_target_property(dir ${unit} SOURCE_DIR)
    # What a directory gives its targets: none of it reaches the area's batches.
    foreach(property IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
        get_target_property(own ${unit} ${property})
        get_directory_property(given DIRECTORY ${dir} ${property})
        if(own OR given)
            return()
        endif()
    endforeach()
    get_target_property(listed ${unit} SOURCES)
    set(absolute)
    foreach(source IN LISTS listed)
        # (A relative name would be looked up from the calling directory, not from dir.)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
        foreach(property IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                OBJECT_DEPENDS SKIP_PRECOMPILE_HEADERS HEADER_FILE_ONLY GENERATED UNITY_GROUP)
            get_source_file_property(value ${path} DIRECTORY ${dir} ${property})
            if(value)
                return()
            endif()
        endforeach()
        # A source kept out of batches in its directory stays out of them here.
        get_source_file_property(alone ${path} DIRECTORY ${dir} SKIP_UNITY_BUILD_INCLUSION)
        if(alone)
            set_source_files_properties(${path} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
        list(APPEND absolute ${path})
    endforeach()
    set(${out} ON PARENT_SCOPE)
    set(${sources} ${absolute} PARENT_SCOPE)
endfunction()

# The area of the calling directory under tests/ or bench/ (kind): tests/core/string -> core,
# tests/engine/shared/cell -> engine_shared, bench/game/client/chat -> game_client.
function(_qorin_area kind out)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/${kind} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" ";" parts "${rel}")
    list(GET parts 0 area)
    list(LENGTH parts depth)
    if(area MATCHES "^(engine|game)$" AND depth GREATER 1)
        list(GET parts 1 side)
        set(area ${area}_${side})
    endif()
    set(${out} ${area} PARENT_SCOPE)
endfunction()

# The scenario shards are dealt equal seconds and run QORIN_SCENARIOS_PER_PROCESSOR to a
# processor, so a count that is not a multiple of the slots scripts/test gives ctest leaves slots
# idle in the last round: sixteen shards in six slots (two processors, three each) ran in three
# rounds, 856 s in a cold CI run whose scenarios summed 4,599 s, where twelve fill two. The count
# is the largest multiple of the slots of the processors this configure may use, at most `cap`;
# a machine with as many slots as the cap runs every shard at once.
function(_qorin_scenario_shards out cap)
    execute_process(COMMAND nproc OUTPUT_VARIABLE processors OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed)
    if(failed OR NOT processors MATCHES "^[1-9][0-9]*$")
        return()
    endif()
    # As scripts/test counts them: per processor, at most four more than the processors.
    math(EXPR slots "${processors} * ${QORIN_SCENARIOS_PER_PROCESSOR}")
    math(EXPR most "${processors} + 4")
    if(slots GREATER most)
        set(slots ${most})
    endif()
    if(slots LESS cap)
        math(EXPR shards "${cap} / ${slots} * ${slots}")
        set(${out} ${shards} PARENT_SCOPE)
    endif()
endfunction()

function(_qorin_area_tests_program area)
    get_property(unit_shards GLOBAL PROPERTY QORIN_TEST_AREA_${area}_SHARDS)
    set(shards 0)
    foreach(n IN LISTS unit_shards)
        math(EXPR shards "${shards} + ${n}")
    endforeach()
    if(QORIN_TEST_SHARDS_MAX GREATER 0 AND shards GREATER QORIN_TEST_SHARDS_MAX)
        set(shards ${QORIN_TEST_SHARDS_MAX})
        if(area STREQUAL "integration")
            _qorin_scenario_shards(shards ${shards})
        endif()
    endif()
    get_property(costs GLOBAL PROPERTY QORIN_TEST_AREA_${area}_COST)
    set(cost)
    if(costs)
        list(SORT costs COMPARE NATURAL ORDER DESCENDING)
        list(GET costs 0 cost)
    endif()
    set(program ${area}_tests)
    _qorin_area_program(tests ${area} ${program} ${QORIN_TEST_BATCH_SIZE})
    if(NOT QORIN_BUILD_TESTS)
        # A benchmark build without the tests builds of tests/ only the helpers benchmarks link.
        set_target_properties(${program} PROPERTIES EXCLUDE_FROM_ALL ON)
        if(TARGET ${program}_objects)
            set_target_properties(${program}_objects PROPERTIES EXCLUDE_FROM_ALL ON)
        endif()
    endif()
    # An area may give its program a main of its own (QORIN_TEST_AREA_<area>_MAIN, a library).
    get_property(main GLOBAL PROPERTY QORIN_TEST_AREA_${area}_MAIN)
    if(NOT main)
        set(main GTest::gtest_main)
    endif()
    target_link_libraries(${program} PRIVATE qorin_test_flags ${main})
    _qorin_link_allocator(${program})
    string(REPLACE "_" "/" folder ${area})
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/tests/${folder})
    _qorin_register_test_program(${program} ${shards} "${cost}" ${PROJECT_BINARY_DIR}/tests/${folder})
endfunction()

# One program of an area's units (kind tests or bench) in the build's folder of that kind, the
# units' sources compiled together in batches of batch_size across the units where they may be.
function(_qorin_area_program kind area program batch_size)
    get_property(units GLOBAL PROPERTY QORIN_AREA_${kind}_${area})
    set(linked)
    set(batched)
    set(batched_deps)
    set(batched_waits)
    foreach(unit IN LISTS units)
        _qorin_unit_batchable(${unit} batchable sources)
        if(QORIN_UNITY_BUILD AND batchable)
            list(APPEND batched ${sources})
            get_target_property(deps ${unit} INTERFACE_LINK_LIBRARIES)
            list(APPEND batched_deps ${deps})
            get_property(waits TARGET ${unit} PROPERTY MANUALLY_ADDED_DEPENDENCIES)
            list(APPEND batched_waits ${waits})
            set_target_properties(${unit} PROPERTIES EXCLUDE_FROM_ALL ON)
        else()
            list(APPEND linked ${unit})
        endif()
    endforeach()
    if(batched)
        # Every unit's dependencies: their include folders are disjoint trees (src/, tests/,
        # generated headers), so one unit's do not change what another's includes resolve to.
        list(REMOVE_DUPLICATES batched_deps)
        add_library(${program}_objects OBJECT ${batched})
        if(kind STREQUAL "tests")
            _qorin_test_common(${program}_objects)
        else()
            _qorin_common(${program}_objects)
        endif()
        set_target_properties(${program}_objects PROPERTIES UNITY_BUILD_BATCH_SIZE ${batch_size})
        target_link_libraries(${program}_objects PUBLIC ${batched_deps})
        # The precompiled header's target is a dependency of every unit already.
        list(REMOVE_DUPLICATES batched_waits)
        list(REMOVE_ITEM batched_waits qorin_pch qorin_game_ui_pch qorin_test_pch)
        if(batched_waits)
            add_dependencies(${program}_objects ${batched_waits})
        endif()
        list(PREPEND linked ${program}_objects)
    endif()
    add_executable(${program})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${kind})
    target_link_libraries(${program} PRIVATE ${linked})
endfunction()

# Scenarios (the programs of tests/integration, which start the whole client) mostly wait: for
# the world to load, for the server's timed lines, for a picture to settle, while the client
# draws frames as often as its limiter lets it. scripts/test lets ctest run this many of them per
# processor, each taking one slot of ctest's "processors" resource, while every other entry takes
# a processor's worth of slots. Four scenario shards on two pinned processors, a co-runner on two
# others: two at a time 501 s (879 processor-s), four at a time 342 s (604): the clients drew
# fewer frames over the same waits. The AddressSanitizer build's tests as CI runs them, no
# earlier timings in the folder, on two pinned processors of an otherwise loaded machine: one
# scenario per processor 392 s (618 scenario entry-s), two per processor 295 and 290 s (805 and
# 788), every test passing: each instrumented scenario took about 30% longer, the whole run a
# quarter less; with its unit tests, the whole set 465 s two per processor, 419 s three, but
# three failed the hostile plug-in's frame-rate floor in a cold CI run, its clean client drawing
# two frames a second, so it keeps two. The plain build's whole set on two pinned processors,
# the machine loaded by other builds and test runs: three per processor 834 and 831 s (4 410 and
# 4 435 scenario entry-s), every test passing, against some 1 100 s two at a time; with
# `stress --cpu 4` on the same two processors, three per processor 985 to 1 062 s in five
# runs passing, four per processor 835 to 908 s in five, but the fifth lost a window test's
# picture of a closed menu, so it keeps three. The ThreadSanitizer build keeps one:
# CI runs only its threaded units, and its scenarios were not measured so. Without scripts/test's
# resource file (a plain `ctest -j N`) every entry counts as one of N.
if(QORIN_SANITIZE_THREAD)
    set(QORIN_SCENARIOS_PER_PROCESSOR 1 CACHE STRING "Scenario entries ctest runs at once per processor (scripts/test)")
elseif(QORIN_SANITIZE)
    set(QORIN_SCENARIOS_PER_PROCESSOR 2 CACHE STRING "Scenario entries ctest runs at once per processor (scripts/test)")
else()
    set(QORIN_SCENARIOS_PER_PROCESSOR 3 CACHE STRING "Scenario entries ctest runs at once per processor (scripts/test)")
endif()
function(qorin_test_slots test)
    if(test MATCHES "^integration_")
        set(slots 1)
    else()
        set(slots ${QORIN_SCENARIOS_PER_PROCESSOR})
    endif()
    set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "processors:${slots}")
endfunction()

function(_qorin_register_test_program program shards cost)
    # What a test writes to its working folder (pictures, logs) lands beside its area's build.
    if(ARGC GREATER 3)
        set(where WORKING_DIRECTORY ${ARGV3})
    endif()
    set(guess)
    if(cost)
        set(guess COST ${cost})
    endif()
    if(QORIN_TEST_PER_CASE)
        gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${where}
                             PROPERTIES TIMEOUT 120)
    elseif(shards GREATER 1)
        # One process per shard, each with every N-th case (GoogleTest's own sharding): a process
        # per case cost eight times the tests' own run time (more under the sanitizers), and no
        # case depends on a fresh process.
        math(EXPR last "${shards} - 1")
        foreach(shard RANGE ${last})
            add_test(NAME ${program}_${shard} COMMAND ${program} --gtest_brief=1 ${where})
            set_tests_properties(${program}_${shard} PROPERTIES TIMEOUT 1800 ${guess}
                ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
            qorin_test_slots(${program}_${shard})
        endforeach()
    else()
        add_test(NAME ${program} COMMAND ${program} --gtest_brief=1 ${where})
        set_tests_properties(${program} PROPERTIES TIMEOUT 1800 ${guess})
        qorin_test_slots(${program})
    endif()
endfunction()

# qorin_bench(NAME SOURCES a_bench.cpp ... DEPS lib ...): built with the tests, run by hand.
# As with the tests, each call is a unit, an object library NAME, and the units of one area are
# linked into one program, build/bench/AREA_bench, their sources compiled together in batches
# across them where the unit's directory added nothing to it (`--benchmark_filter` picks
# benchmarks by name). 126 programs each linking what it measured took 0.65 GB. With
# QORIN_TEST_PER_UNIT every unit is a program of its own, build/bench/NAME.
# 32 as for the tests: the four areas with more than 16 benchmark sources (core, engine/shared,
# engine/client, game/client) went from 14 batches to 8, and their cold compile on two processors
# from 64-67 to 58-62 processor-s (53-55 s to 46-48 s), each batch compiling the inline code of
# what it includes once; the largest batch takes 1.1 GB. scripts/check-batch-names checks a whole
# area, whatever the size.
set(QORIN_BENCH_BATCH_SIZE 32 CACHE STRING "Sources per batch of an area's benchmark sources")
# ALONE keeps a unit's program of its own, build/bench/NAME: its benchmarks take over state the
# whole process shares (the interpreter, the database cache and its registered types) for the
# program's life, and another unit's benchmarks in the same process would find it taken.
function(qorin_bench name)
    cmake_parse_arguments(Q "ALONE" "" "SOURCES;DEPS" ${ARGN})
    if(QORIN_TEST_PER_UNIT OR Q_ALONE)
        add_executable(${name} ${Q_SOURCES})
        _qorin_common(${name})
        target_link_libraries(${name} PRIVATE ${Q_DEPS} benchmark::benchmark benchmark::benchmark_main)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
        _qorin_bench_link(${name})
        return()
    endif()
    add_library(${name} OBJECT ${Q_SOURCES})
    _qorin_common(${name})
    target_link_libraries(${name} PUBLIC ${Q_DEPS} benchmark::benchmark)
    _qorin_add_area_unit(bench ${name} area)
endfunction()

function(_qorin_area_bench_program area)
    _qorin_area_program(bench ${area} ${area}_bench ${QORIN_BENCH_BATCH_SIZE})
    target_link_libraries(${area}_bench PRIVATE qorin_flags benchmark::benchmark_main)
    _qorin_bench_link(${area}_bench)
endfunction()

function(_qorin_bench_link program)
    # A benchmark uses a sliver of the libraries it links: dropping the unused sections keeps
    # the programs from carrying most of the client each.
    if(NOT QORIN_FUZZ)
        target_link_options(${program} PRIVATE -Wl,--gc-sections)
    endif()
    _qorin_link_allocator(${program})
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

# qorin_fuzz_target(NAME SOURCES NameFuzz.cpp ... DEPS lib ...), called from fuzz/CMakeLists.txt.
# Sources are relative to fuzz/NAME/ and define the entry point QORIN_FUZZ_ENTRY(NAME) only
# (fuzz/support/FuzzTarget.h). With QORIN_FUZZ a libFuzzer binary fuzz_NAME is built; with the
# tests every target's sources are compiled together, in batches across targets, into one
# replay program that feeds every file of fuzz/NAME/corpus/ through the target's entry, each
# ctest entry fuzz_replay_N replaying a few targets, each in a forked child, so every seed and
# every past finding is run by the ordinary and the sanitizer builds (with QORIN_TEST_PER_UNIT
# each target has a replay program of its own, the ctest entry fuzz_NAME_replay). Ninety small
# programs compiled apart cost three times as much: most of each was the headers' inline code,
# emitted once per batch.
function(qorin_fuzz_target name)
    cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    list(TRANSFORM Q_SOURCES PREPEND ${dir}/)
    if(QORIN_FUZZ)
        add_executable(fuzz_${name} ${Q_SOURCES})
        _qorin_common(fuzz_${name})
        target_link_libraries(fuzz_${name} PRIVATE ${Q_DEPS} qorin_fuzz_support)
        target_compile_definitions(fuzz_${name} PRIVATE QORIN_FUZZ_TARGET_ALONE)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        set_property(GLOBAL APPEND PROPERTY QORIN_FUZZ_TARGETS ${name})
    endif()
    if(NOT QORIN_BUILD_TESTS)
        return()
    endif()
    if(QORIN_TEST_PER_UNIT)
        add_executable(fuzz_${name}_replay ${Q_SOURCES})
        _qorin_test_common(fuzz_${name}_replay)
        # GoogleTest only for the definitions its precompiled header was made with.
        target_compile_definitions(fuzz_${name}_replay PRIVATE QORIN_FUZZ_TARGET_ALONE)
        target_link_libraries(fuzz_${name}_replay PRIVATE qorin_fuzz_replay_main ${Q_DEPS} qorin_fuzz_support GTest::gtest)
        _qorin_link_allocator(fuzz_${name}_replay)
        add_test(NAME fuzz_${name}_replay COMMAND fuzz_${name}_replay ${dir}/corpus)
    else()
        get_property(targets GLOBAL PROPERTY QORIN_FUZZ_REPLAYS)
        if(NOT targets)
            add_library(fuzz_replay_targets OBJECT)
            _qorin_test_common(fuzz_replay_targets)
            # Batches of the tests' size: the targets share the readers' headers, and
            # scripts/check-batch-names keeps every target's sources apart from the others'.
            set_target_properties(fuzz_replay_targets PROPERTIES UNITY_BUILD_BATCH_SIZE ${QORIN_TEST_BATCH_SIZE})
            target_link_libraries(fuzz_replay_targets PUBLIC qorin_fuzz_support GTest::gtest)
            cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _qorin_fuzz_replay_program)
        endif()
        target_sources(fuzz_replay_targets PRIVATE ${Q_SOURCES})
        target_link_libraries(fuzz_replay_targets PUBLIC ${Q_DEPS})
        set_property(GLOBAL APPEND PROPERTY QORIN_FUZZ_REPLAYS ${name})
        set_property(GLOBAL APPEND PROPERTY QORIN_FUZZ_REPLAY_CORPORA ${dir}/corpus)
        return()
    endif()
    set_tests_properties(fuzz_${name}_replay PROPERTIES TIMEOUT 300)
    qorin_test_slots(fuzz_${name}_replay)
endfunction()

# The one replay program: a table of every target's entry point, chosen by its first argument.
function(_qorin_fuzz_replay_program)
    get_property(targets GLOBAL PROPERTY QORIN_FUZZ_REPLAYS)
    set(table "// Made by cmake/Qorin.cmake: every fuzz target's entry point, by name.\n")
    string(APPEND table "#include <cstddef>\n#include <cstdint>\n\n#include \"fuzz/support/FuzzReplay.h\"\n\n")
    foreach(name IN LISTS targets)
        string(APPEND table "extern \"C\" int QorinFuzzReplay_${name}(const uint8_t* data, size_t size);\n")
    endforeach()
    string(APPEND table "\nconst fuzzsupport::ReplayTarget fuzzsupport::kReplayTargets[] = {\n")
    foreach(name IN LISTS targets)
        string(APPEND table "    {\"${name}\", QorinFuzzReplay_${name}},\n")
    endforeach()
    string(APPEND table "    {nullptr, nullptr},\n};\n")
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/fuzz/FuzzReplayTargets.cpp CONTENT "${table}" @ONLY)
    add_executable(fuzz_replay ${PROJECT_BINARY_DIR}/fuzz/FuzzReplayTargets.cpp)
    _qorin_test_common(fuzz_replay)
    set_target_properties(fuzz_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    target_link_libraries(fuzz_replay PRIVATE qorin_fuzz_replay_table_main fuzz_replay_targets)
    _qorin_link_allocator(fuzz_replay)
    # Consecutive targets share a ctest entry, at most QORIN_TEST_SHARDS_MAX entries as an area's
    # tests: under the sanitizers a process took about a second to start, longer than most
    # targets' corpora take to replay. The program replays each target in a child of its own.
    get_property(corpora GLOBAL PROPERTY QORIN_FUZZ_REPLAY_CORPORA)
    list(LENGTH targets count)
    set(entries ${count})
    if(QORIN_TEST_SHARDS_MAX GREATER 0 AND count GREATER QORIN_TEST_SHARDS_MAX)
        set(entries ${QORIN_TEST_SHARDS_MAX})
    endif()
    math(EXPR last "${entries} - 1")
    foreach(entry RANGE ${last})
        math(EXPR begin "${count} * ${entry} / ${entries}")
        math(EXPR end "${count} * (${entry} + 1) / ${entries} - 1")
        set(args)
        foreach(index RANGE ${begin} ${end})
            list(GET targets ${index} name)
            list(GET corpora ${index} corpus)
            list(APPEND args -- ${name} ${corpus})
        endforeach()
        list(POP_FRONT args)
        add_test(NAME fuzz_replay_${entry} COMMAND fuzz_replay ${args} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
        set_tests_properties(fuzz_replay_${entry} PROPERTIES TIMEOUT 300)
        qorin_test_slots(fuzz_replay_${entry})
    endforeach()
endfunction()
