// The texts that say what the script system was doing: one line per activity frame (what
// happened to which script, node and object) and the stack of the recorded frames, which the
// crash report's script section shows. Built only when asked for.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"

class ScriptActivityFrame;

// "<unknown entity>" without an object; else the name part ("did 0x%08X" with the data id of
// its description, objects here having no name of their own) and the id part.
RefString DescribeTraceEntity(InstanceID entity);
// The name the script id table gives, else "0x%08X".
RefString DescribeTraceScript(std::uint32_t scriptId);
// "%s [script %s] [entity %s]" for the run's frames, "%s [type 0x%08X] [script %s] [did %s
// line %d] [entity %s]" for the node frames.
RefString DescribeActivityFrame(const ScriptActivityFrame& frame);
// The trail as the crash report's script call stack (installed at start-up): the report's
// script section lists the frames newest first, "(may be incomplete)" when the ring is full.
void InstallScriptTraceStack();
void UninstallScriptTraceStack();
