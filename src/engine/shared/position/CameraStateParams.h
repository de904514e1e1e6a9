// The camera state a script or the camera controller pushes: what the camera looks at (the
// target entity, a holding point or bone on it, an offset and angles) and how the camera is
// entered (its description, fades, hiding the user interface, initial distance and yaw).
// Plain records: the cinematic camera node describes them field by field.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"

using CameraInstanceID = std::uint64_t;

struct CameraTargetInfo {
    // 0: the local player.
    CameraInstanceID target = 0;
    std::uint32_t holding = 0;
    std::uint32_t bone = 0;
    Vec3 offset;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float heightOffsetFactor = 0.0f;
    float underwaterHeightOffsetFactor = 0.0f;
};

struct CameraStateParams {
    CameraTargetInfo targetInfo;
    // The camera description (data type 13).
    DID camera = InvalidDID;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    bool hideUI = true;
    bool overrideInitialDistance = false;
    float initialDistance = 0.0f;
    bool overrideInitialYaw = false;
    float initialYaw = 0.0f;
};
