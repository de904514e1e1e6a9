// ScriptEffectRecord (script value type 4063): one effect on an entity as the game's scripts
// report it. The effect notices of an entity (added 0x10000180, removed 0x10000206, changed
// 0x10000097) carry one as their object, and the scripts' list of an entity's effects
// (0x010B0020) fills an array of them. Records whose present flag is clear stand for no effect.
//
// The record is a plain value: copies copy every field, the texts sharing their buffers. It has
// nothing of its own to save (a saved value only says it was there).
#pragma once

#include <cstdint>

#include "core/string/RefWString.h"

inline constexpr std::uint32_t kScriptEffectRecordType = 4063;

struct ScriptEffectRecord {
    std::uint32_t id = 0;
    // The effect's DataID (its definition in the game data).
    std::uint32_t second = 0;
    bool valid = false;
    bool curable = false;
    bool debuff = false;
    RefWString name;
    RefWString description;
    std::uint32_t icon = 0;
    double duration = 0.0;
    double startTime = 0.0;
    std::int32_t category = 0;
    bool dispellable = false;
};
