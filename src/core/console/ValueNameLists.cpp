/*
 * Supplies the fixed word lists that let numbered options be shown and typed as names. Each
 * function hands out a reference to one shared, read-only list. The order of the words is the
 * data: inserting or moving one changes what an already stored number means. The first word
 * matters as well, since ConsoleBoundVariable falls back to position 0 for text it cannot match.
 */
#include "core/console/ValueNameLists.h"

// Function-local statics: built on first use, on the thread of the first caller (the main
// thread, where options register), released at exit.
const ValueNameList& DisplayScalingNames()
{
    static const ValueNameList list{"Default", "Centered", "Stretched"};
    return list;
}

const ValueNameList& CoolerRunningNames()
{
    static const ValueNameList list{"VeryLow", "Low", "Medium", "High", "VeryHigh"};
    return list;
}

const ValueNameList& GraphicsCoreNames()
{
    static const ValueNameList list{"D3D9", "D3D10", "D3D11", "OpenGL"};
    return list;
}

const ValueNameList& TextureFilteringNames()
{
    static const ValueNameList list{"Bilinear", "Trilinear", "Sharp", "VerySharp", "Anisotropic"};
    return list;
}

const ValueNameList& StencilShadowNames()
{
    static const ValueNameList list{"Disabled", "Low", "Medium", "High", "VeryHigh", "UltraHigh"};
    return list;
}

const ValueNameList& TextureDetailNames()
{
    // Low is 1 here because VeryLow comes first; in lists that begin with Low it is 0.
    static const ValueNameList list{"VeryLow", "Low", "Medium", "High", "VeryHigh"};
    return list;
}

const ValueNameList& MaterialDetailNames()
{
    // With no Medium, High is 1 here but 3 in the texture detail list, so numbers cannot be
    // carried from one list to another.
    static const ValueNameList list{"Low", "High"};
    return list;
}

const ValueNameList& ModelDetailNames()
{
    static const ValueNameList list{"Low", "Medium", "High", "VeryHigh", "UltraHigh"};
    return list;
}

const ValueNameList& ReflectionNames()
{
    // There is no Medium step, so High is 2, whereas it is 3 in the stencil shadow list.
    static const ValueNameList list{"Disabled", "Low", "High", "VeryHigh", "UltraHigh"};
    return list;
}

const ValueNameList& ShorelineNames()
{
    static const ValueNameList list{"Disabled", "Low", "High"};
    return list;
}

const ValueNameList& ObjectDrawDistanceNames()
{
    static const ValueNameList list{"Low", "Medium", "High", "VeryHigh", "UltraHigh"};
    return list;
}

const ValueNameList& LandscapeDistanceNames()
{
    static const ValueNameList list{"VeryLow", "Low", "Medium", "High", "VeryHigh"};
    return list;
}

const ValueNameList& StaticShadowNames()
{
    static const ValueNameList list{"Disabled", "Low", "Medium", "High"};
    return list;
}

const ValueNameList& LandscapeLightingNames()
{
    static const ValueNameList list{"Low", "High", "VeryHigh"};
    return list;
}

const ValueNameList& FrillDistanceNames()
{
    static const ValueNameList list{"Disabled", "Low", "Medium", "High", "VeryHigh", "UltraHigh"};
    return list;
}

const ValueNameList& AspectRatioNames()
{
    // The spelling with "x" matters when text is matched: "4:3" is no name, is read as the number
    // 4 and selects "16x10".
    static const ValueNameList list{"Auto", "4x3", "5x4", "16x9", "16x10"};
    return list;
}

const ValueNameList& AtmosphericDetailNames()
{
    static const ValueNameList list{"Low", "Medium", "High"};
    return list;
}

const ValueNameList& BlurQualityNames()
{
    static const ValueNameList list{"Low", "Medium", "High"};
    return list;
}

const ValueNameList& WaterInteractionNames()
{
    static const ValueNameList list{"Disabled", "Low", "Medium", "High"};
    return list;
}

const ValueNameList& SoundProviderNames()
{
    static const ValueNameList list{"DirectMusic", "OpenAL"};
    return list;
}

const ValueNameList& FocusBehaviorNames()
{
    // Names are compared whole, spaces included, so "Mute" alone does not match "Mute Sound".
    static const ValueNameList list{"Disable Sound", "Mute Sound", "Persist Sound"};
    return list;
}

const ValueNameList& ResourceKindAbbreviations()
{
    static const ValueNameList list{"??", "Tx", "Sr", "Ib", "Vb", "Rq", "Sc", "Sh"};
    return list;
}
