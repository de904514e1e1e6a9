// The character being made on the creation pages: race, variant and class, the preset, the
// name, the creation flags and option byte, the appearance choices (PropertyID 0x1000128A) and
// the count of the account's characters the option checks use. The screen keeps one from its
// start; the naming page sends it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/shared/property/PropertyCollection.h"

struct CharacterCreationRecord {
    static constexpr PropertyID kAppearance = 0x1000128A;
    // The selector values a new record starts with.
    static constexpr std::uint32_t kFirstSelector = 23, kSecondSelector = 4096;

    std::uint32_t race = kFirstSelector;
    std::uint32_t variant = kSecondSelector;
    std::uint32_t classValue = 0;
    std::uint32_t preset = 0;
    std::uint32_t presetSource = 0;
    std::u16string name;
    std::uint32_t flags = 0;
    bool option = false;
    std::uint32_t characterCount = 0;
    PropertyCollection appearance;

    // Both required choices made and a preset chosen.
    bool IsComplete() const { return race != 0 && classValue != 0 && preset != 0; }
};
