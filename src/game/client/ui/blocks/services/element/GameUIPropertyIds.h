// The UI property ids and layout state ids the shared game-UI helpers read and write. Panels
// use the same names, so a layout value and the code that reads it meet in one place.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"

namespace gameuiprop {
enum : PropertyID {
    kTextStyles = 37,           // list of DataIDs tried in order by FitTextWithStyleList
    kDisabledCopy = 114,        // copy of the disabled state, set with the tooltip
    kMeterFraction = 755,       // fraction a meter shows
    kShowsTooltip = 837,
    kHidden = 897,
    kToggle = 1066,
    kDisabled = 1311,
    kShownDataId = 0x10000421,
    kShownInstance = 0x10000C2A,
    kAnchorX = 0x10001840,
    kAnchorY = 0x10001841,
    kDesignHeight = 0x10001897,
    kDesignWidth = 0x10001898,
    kScale = 0x100018B9,
    kSortOrder = 0x10001B4A,
    kItemDataId = 0x10002896,
    kItemInstance = 0x10002897,
    kFitIgnored = 0x10003880,
    kPaddingY = 0x10003881,
    kPaddingX = 0x10003882,
    kSearchText = 0x10003B32,
    kCaptionText = 0x10003B56,
    kItemLabel = 0x10003DD9,
    kScriptValue = 0x10004FC3,
    kItemFlag = 0x10005044,
    kStretchY = 0x10005CFE,
    kStretchX = 0x10005CFF,
    kLinkAncestor = 0x10006084,
    kLinkDescendant = 0x10006085,
};
} // namespace gameuiprop

namespace gameuistate {
enum : std::uint32_t {
    kSelected = 7,
    kActive = 11,
    kInactive = 18,
};
} // namespace gameuistate

// Engine class numbers that IsA answers.
namespace gameuiclass {
enum : std::uint32_t {
    kMenu = 4,
    kMenuAncestor = 8,
    kTextDerived = 9,
    kText = 16,
};
} // namespace gameuiclass
