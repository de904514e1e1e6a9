// Small script records: GameRecord3346 (two words and two times), the placeholder value
// GameRecord396, ScriptEntityPoint (script value type 386) and GameRecord3181 (a property value).
//
// GameRecord396 and ScriptEntityPoint save nothing: their script values only need to exist.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;

class GameRecord3346 {
public:
    GameRecord3346() = default;
    GameRecord3346(const GameRecord3346&) = default;
    GameRecord3346& operator=(const GameRecord3346&) = default;
    virtual ~GameRecord3346() = default;

    // A version word (1 when writing, ignored when reading), the two words, the two doubles.
    void Serialize(Archive& archive);

    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    double time1 = -1.0;
    double time2 = -1.0;
};

struct GameRecord396 {
    std::uint64_t value = 0;
};

struct ScriptEntityPoint {
    std::uint32_t words[5] = {0, 0, 0, 0, 0};
    InstanceID id = kInvalidEntityInstanceID;
    std::uint32_t last = 0;
};

// A property value carried as a script value of its own type.

struct GameRecord3181 {
    PropertyValue value;

    void Serialize(Archive& archive) { value.Serialize(archive); }
};
