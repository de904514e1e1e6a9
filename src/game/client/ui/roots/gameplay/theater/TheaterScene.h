// A theater scene as the game scripts describe it: sequences of steps, each a picture, a video
// or an animated state, with an optional caption and sound, shown for a time or until its video
// ends. The handler copies every step of every sequence in order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

struct TheaterStep {
    static constexpr std::uint32_t kHasPicture = 1u << 0, kHasSound = 1u << 1, kHasMedia = 1u << 2,
                                   kHasCaption = 1u << 3;
    float duration = -1.0f; // -1: none
    bool hasAnimation = false;
    DID picture = InvalidDID;
    DID sound = InvalidDID;
    DID mediaRecord = InvalidDID; // a property collection whose StringInfo 0x1000197F is the media path
    StringInfo caption;
    std::uint32_t flags = 0;
};

struct TheaterSceneDesc {
    std::vector<std::vector<TheaterStep>> sequences;
};
