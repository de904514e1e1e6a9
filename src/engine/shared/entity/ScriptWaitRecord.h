// ScriptWaitRecord: how the script interpreter names a script suspended inside a native call.
// 16 bytes of the interpreter's reference form (the first eight hold the owner's InstanceID)
// and a 16-byte stamp. Callback objects and placement answers keep a copy and wake the script
// with it. An empty record (no script waits) has 2 in its first byte and zeros elsewhere.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class Archive;

struct ScriptWaitRecord {
    std::array<std::uint8_t, 32> bytes{2};

    // The owner's InstanceID from the reference form (the empty record names InstanceID 2).
    InstanceID GetOwner() const;
    // The 32 bytes as they are.
    void Serialize(Archive& archive);
};
