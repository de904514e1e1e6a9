// The value names of the enumerated display, graphics and sound options: position i of a
// list names the stored number i (the options pass no values arrays of their own). Hand a
// list to Console::RegisterVariable as its value names:
//     Console::RegisterVariable(&core, ConsoleValueType::UInt32, "Render.GraphicsCore", ...,
//                               GraphicsCoreNames().Count(), GraphicsCoreNames().Names(), nullptr, true);
// The lists are built on first use (no static initialisers) and live until exit;
// RegisterVariable copies the names, so every option keeps its own copy.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/string/RefString.h"

class ValueNameList {
public:
    ValueNameList(std::initializer_list<const char*> names)
    {
        for (const char* name : names) m_names.emplace_back(name);
    }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_names.size()); }
    const RefString* Names() const { return m_names.data(); }
    const RefString& operator[](std::uint32_t index) const { return m_names[index]; }

private:
    std::vector<RefString> m_names;
};

// "How the display presents a low-resolution mode on a higher-resolution display."
const ValueNameList& DisplayScalingNames();
// The screen modes' names are shared with other units: DisplayModeNames in
// engine/shared/interp/SharedOptionNames.h.
// "Decreases game performance to potentially run cooler."
const ValueNameList& CoolerRunningNames();
// "Graphics core.  Sets which graphics engine to use for rendering."
const ValueNameList& GraphicsCoreNames();
// "Texture filtering quality.  Bilinear is fastest.  Anisoptric is highest quality."
const ValueNameList& TextureFilteringNames();
// "Enables stencil shadows and sets shadow draw distance"
const ValueNameList& StencilShadowNames();
// both options "Texture detail level"
const ValueNameList& TextureDetailNames();
// "Material detail level"
const ValueNameList& MaterialDetailNames();
// "Model detail level"
const ValueNameList& ModelDetailNames();
// "Water surface and mirror surface reflection effects"
const ValueNameList& ReflectionNames();
// "Landscape water shoreline effects"
const ValueNameList& ShorelineNames();
// "Distance to draw characters, scenery and other objects"
const ValueNameList& ObjectDrawDistanceNames();
// "How far out to generate landscape topology"
const ValueNameList& LandscapeDistanceNames();
// "Enables static shadows for objects on the landscape and sets the quality"
const ValueNameList& StaticShadowNames();
// "Sets the quality of landscape lighting"
const ValueNameList& LandscapeLightingNames();
// "Frill draw distance"
const ValueNameList& FrillDistanceNames();
// "Display aspect ratio; use '4x3' for 4:3 displays or '16x9' or '16x10' for widescreen displays"
const ValueNameList& AspectRatioNames();
// "Controls the detail of atmospheric effects such as rain."
const ValueNameList& AtmosphericDetailNames();
// "Sets the quality of the full scene blur filter.  Lower quality is faster to draw."
const ValueNameList& BlurQualityNames();
// "Uses dynamic interactions with water surfaces"
const ValueNameList& WaterInteractionNames();
// "Sound Provider"
const ValueNameList& SoundProviderNames();
// "Focus Behavior"
const ValueNameList& FocusBehaviorNames();

// The two-letter kind abbreviations used when graphics resources are listed.
const ValueNameList& ResourceKindAbbreviations();
