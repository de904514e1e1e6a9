// A recording stand-in for the entity layer the movement components read and write.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/client/movement/MovementEntityServices.h"
#include "engine/shared/geometry/Frame.h"

namespace movementtest {

// Installs itself as the global services for as long as it lives. The destructor sets null and
// does not restore a previous object, so only one should exist at a time. Values are keyed by
// property id alone; the entity is ignored, and two entities would share them.
class RecordingServices final : public MovementEntityServices {
public:
    RecordingServices() { SetMovementEntityServices(this); }
    ~RecordingServices() { SetMovementEntityServices(nullptr); }

    bool GetBool(WorldEntity*, std::uint32_t id, bool& out) override
    {
        auto found = bools.find(id);
        // An id that was never set answers false and leaves out untouched, so a test makes a
        // property absent simply by not setting it.
        if (found == bools.end()) return false;
        out = found->second;
        return true;
    }
    bool GetFloat(WorldEntity*, std::uint32_t id, float& out) override
    {
        auto found = floats.find(id);
        if (found == floats.end()) return false;
        out = found->second;
        return true;
    }
    bool GetEnum(WorldEntity*, std::uint32_t id, std::uint32_t& out) override
    {
        auto found = enums.find(id);
        if (found == enums.end()) return false;
        out = found->second;
        return true;
    }
    // The setters write the maps the getters read, so what a component sets it also reads back.
    void SetBool(WorldEntity*, std::uint32_t id, bool value) override { bools[id] = value; }
    void SetEnum(WorldEntity*, std::uint32_t id, std::uint32_t value) override { enums[id] = value; }
    void SetFloat(WorldEntity*, std::uint32_t id, float value) override { floats[id] = value; }
    void Blend(WorldEntity*, std::uint32_t id, float target, float seconds) override
    {
        // Only the target and duration are kept. The value in floats does not move, and a later
        // GetFloat still gives the old one.
        blends[id] = {target, seconds};
    }
    void SetValue(WorldEntity*, const PropertyValue&) override { ++valuesSet; }
    void RunScript(WorldEntity*, std::uint32_t key) override { scripts.push_back(key); }
    double GetEntityTime(WorldEntity*) override { return now; }
    WorldEntity* GetLocalPlayer() override { return nullptr; }
    std::uint32_t GetScriptWord(WorldEntity*) override { return scriptWord; }
    std::uint32_t scriptWord = 0;
    bool ExtractRootMotion(WorldEntity*, float dt, Frame& out) override
    {
        // Noted before the check, so requests that get no motion are recorded too.
        motionAsked.push_back(dt);
        if (!rootMotion) return false;
        out = *rootMotion;
        return true;
    }

    double now = 0.0;
    // Empty means there is no motion to extract, which makes ExtractRootMotion return false.
    std::optional<Frame> rootMotion;
    std::vector<float> motionAsked;
    int valuesSet = 0;
    std::vector<std::uint32_t> scripts;
    std::map<std::uint32_t, bool> bools;
    std::map<std::uint32_t, std::uint32_t> enums;
    std::map<std::uint32_t, float> floats;
    std::map<std::uint32_t, std::pair<float, float>> blends;
};

} // namespace movementtest
