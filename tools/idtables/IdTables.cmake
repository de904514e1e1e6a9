# idtables_generate(KIND natives|valuetypes|scriptcalls TABLE file.tsv PREFIX Name INCLUDE_DIR dir OUT_SOURCES var OUT_INCLUDE var)
# idtables_generate(KIND notices TABLE notices.tsv FAMILIES families.tsv PREFIX Name INCLUDE_DIR dir ...)
# idtables_generate(KIND noticenatives TABLE notices.tsv FAMILIES families.tsv NATIVES natives.tsv
#                   NOTICE_INCLUDE generated/family/header.h PREFIX Name INCLUDE_DIR dir ...)
# idtables_generate(KIND scriptstubs TABLE calls.tsv IDS_INCLUDE generated/ids/header.h PREFIX Name INCLUDE_DIR dir ...)
# idtables_generate(KIND scriptstubprobe TABLE calls.tsv IDS_INCLUDE ... PREFIX Name INCLUDE_DIR <the stubs' dir> ...)
# idtables_generate(KIND eventmsgs TABLE messages.tsv REGISTRATION order.tsv PREFIX Name INCLUDE_DIR dir ...)
# Runs tools/idtables/idtables.py at build time; the output lands in the build tree under
# <binary dir>/generated/<INCLUDE_DIR>, and OUT_INCLUDE names the root to add as include path.
find_package(Python3 COMPONENTS Interpreter REQUIRED)

function(idtables_generate)
    cmake_parse_arguments(G "" "KIND;TABLE;FAMILIES;REGISTRATION;NATIVES;NOTICE_INCLUDE;IDS_INCLUDE;PREFIX;INCLUDE_DIR;OUT_SOURCES;OUT_INCLUDE" "" ${ARGN})
    set(root ${CMAKE_CURRENT_BINARY_DIR}/generated)
    set(script ${PROJECT_SOURCE_DIR}/tools/idtables/idtables.py)
    set(extra_args)
    set(extra_depends)
    if(G_KIND STREQUAL "natives")
        set(outputs ${root}/${G_INCLUDE_DIR}/${G_PREFIX}NativeIds.h ${root}/${G_INCLUDE_DIR}/${G_PREFIX}NativeRows.cpp)
        set(source ${root}/${G_INCLUDE_DIR}/${G_PREFIX}NativeRows.cpp)
    elseif(G_KIND STREQUAL "notices")
        set(outputs ${root}/${G_INCLUDE_DIR}/${G_PREFIX}NoticeFamilies.h ${root}/${G_INCLUDE_DIR}/${G_PREFIX}NoticeFamilies.cpp
                    ${root}/${G_INCLUDE_DIR}/${G_PREFIX}NoticeProbe.h)
        set(source ${root}/${G_INCLUDE_DIR}/${G_PREFIX}NoticeFamilies.cpp)
        set(extra_args --families ${G_FAMILIES})
        set(extra_depends ${G_FAMILIES})
    elseif(G_KIND STREQUAL "noticenatives")
        set(outputs ${root}/${G_INCLUDE_DIR}/${G_PREFIX}NoticeNativeRows.cpp)
        set(source ${outputs})
        set(extra_args --families ${G_FAMILIES} --natives ${G_NATIVES} --notice-include ${G_NOTICE_INCLUDE})
        set(extra_depends ${G_FAMILIES} ${G_NATIVES})
    elseif(G_KIND STREQUAL "eventmsgs")
        set(outputs ${root}/${G_INCLUDE_DIR}/${G_PREFIX}EventMessageIds.h
                    ${root}/${G_INCLUDE_DIR}/${G_PREFIX}EventMessageRows.cpp)
        set(source ${root}/${G_INCLUDE_DIR}/${G_PREFIX}EventMessageRows.cpp)
        set(extra_args --registration ${G_REGISTRATION})
        set(extra_depends ${G_REGISTRATION})
    elseif(G_KIND STREQUAL "scriptstubs")
        set(outputs ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ScriptStubs.h ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ScriptStubs.cpp)
        set(source ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ScriptStubs.cpp)
        set(extra_args --ids-include ${G_IDS_INCLUDE})
    elseif(G_KIND STREQUAL "scriptstubprobe")
        set(outputs ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ScriptStubProbe.cpp)
        set(source ${outputs})
        set(extra_args --ids-include ${G_IDS_INCLUDE})
    elseif(G_KIND STREQUAL "scriptcalls")
        set(outputs ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ScriptCallIds.h)
        set(source ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ScriptCallIds.h)
    else()
        set(outputs ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ValueTypeIds.h ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ValueTypeRows.cpp)
        set(source ${root}/${G_INCLUDE_DIR}/${G_PREFIX}ValueTypeRows.cpp)
    endif()
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND Python3::Interpreter ${script} ${G_KIND} --table ${G_TABLE} --prefix ${G_PREFIX}
                --include-dir ${G_INCLUDE_DIR} --out ${root} ${extra_args}
        DEPENDS ${script} ${G_TABLE} ${extra_depends}
        COMMENT "Generating ${G_PREFIX} ${G_KIND} id table"
        VERBATIM)
    set(${G_OUT_SOURCES} ${${G_OUT_SOURCES}} ${source} PARENT_SCOPE)
    set(${G_OUT_INCLUDE} ${root} PARENT_SCOPE)
endfunction()
