// The property definitions game UI layouts carry beside the UI's own: the query bindings and
// inputs of the query elements, the element animator's animation data and the values the list,
// panel, icon and text elements read (the record view's among them).
#pragma once

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/base/UIElementAnimator.h"

namespace gameuilayoutfuzz {

inline constexpr PropertyID kBag = 0x7601;   // Struct: an animation or keyframe bag
inline constexpr PropertyID kInput = 0x7001; // Int of the query request group
inline constexpr std::uint32_t kRequestGroup = 0x1000006F;
// The item slot's own value bag (data id, value array with the quantity).
inline constexpr PropertyID kItemSlotBag = 0x100010EF;
inline constexpr PropertyID kItemSlotQuantity = 0x10000E7B;
// The countdown text's length, clock format and thresholds (in bags of seconds and state).
inline constexpr PropertyID kCountdownLength = 0x100012B1, kCountdownClockFormat = 0x10001608;
inline constexpr PropertyID kCountdownThresholds = 0x10004E96, kCountdownThresholdSeconds = 0x10004E98,
                            kCountdownThresholdState = 0x10004E97;
// The record view's item layout and item element, its show-zero and reversed flags.
inline constexpr PropertyID kRecordItemLayout = 0x10001B99, kRecordItemElement = 0x10001B98;
inline constexpr PropertyID kRecordShowZeros = 0x1000031C, kRecordReversed = 0x10000F0E;
// The record log's category and filter values, and the record a details view shows.
inline constexpr PropertyID kRecordLogCategory = 0x100011CA, kRecordLogFilters = 0x10001D22;
inline constexpr PropertyID kRecordSelection = 0x10000D18;

// The shortcut bar's list, page, set and drag sources; the shortcut slot's record of children, its
// active flag and its action.
inline constexpr PropertyID kShortcutBarList = 0x1000099A, kShortcutBarPage = 0x100004FE, kShortcutBarSet = 0x10004F5B,
                            kShortcutBarDragSources = 0x100014A7, kShortcutBarNoDrops = 0x10000F0D;
inline constexpr PropertyID kShortcutSlotRecord = 0x10000D0C, kShortcutSlotActive = 0x100016B5,
                            kShortcutSlotAction = 0x10000319, kShortcutSlotIcon = 0x10000B48,
                            kShortcutSlotOverlay = 0x100012AF, kShortcutSlotRange = 0x10000316,
                            kShortcutSlotRangeChild = 0x100006E3, kShortcutSlotRangeState = 0x10000317;

// The query displays' answers (by the result id of a text, list, countdown, icon and value
// class), their members and the values the displays read from the element.
inline constexpr PropertyID kQueryTextAnswer = 0x100001EA, kQueryListAnswer = 0x10002B3C,
                            kQueryCountdownAnswer = 0x1000094A, kQueryIconAnswer = 0x10000022,
                            kQueryValueAnswer = 0x100001E8;
inline constexpr PropertyID kQueryAnswerText = 0x10000BCB, kQueryAnswerState = 0x10000BCA, kQueryRows = 0x10000BC8,
                            kQueryCountdownAt = 0x100002CC, kQueryCountdownEnd = 0x100004BB,
                            kQueryIconBase = 0x10000BC9;
inline constexpr PropertyID kQueryTemplate = 0x10000511, kQueryShown = 0x10000C28, kQueryNumber = 0x7002;
// The entity elements' values: the shown property and player binding of an entity text, a state
// table of records (key lists and states), a badge's state table (keys and states) and a show-if
// element's compared value and operator.
inline constexpr PropertyID kEntityTextShown = 0x10000995, kEntityTextPlayer = 0x100010DD;
inline constexpr PropertyID kStateWatched = 0x100041D6, kStateTable = 0x100041D3, kStateKeys = 0x100041D4,
                            kStateState = 0x100041D5, kStateNearest = 0x10004F76;
inline constexpr PropertyID kBadgeTable = 0x100014A8, kBadgeKey = 0x10000E0A, kBadgeState = 0x100008A4;
inline constexpr PropertyID kShowIfCompared = 0x100059B2, kShowIfOperator = 0x100059B1, kShowIfBits = 0x10005E16;
// A binding slot's key record and its members, its bound entry, state list and states; a keyed
// record list's collection of entry layouts.
inline constexpr PropertyID kBindingSlotKey = 0x100004F9, kBindingKeyType = 0x10000B43, kBindingFilter = 0x10004C9B,
                            kBindingIndexA = 0x10000994, kBindingIndexB = 0x10000061, kBindingAlternate = 0x10002505,
                            kBindingEntry = 0x1000089F, kBindingStateList = 0x10002744, kBindingStates = 0x10002739,
                            kBindingLinked = 0x10002743;
inline constexpr PropertyID kKeyedListConfig = 0x10001569, kKeyedListEntries = 0x10001568, kKeyedListKey = 0x10001567,
                            kKeyedListLayout = 0x1000156A, kKeyedListElement = 0x1000156B;

// The mask filter panel's button list (bags of a button id and its mask) and the two-part
// panel's parts.
inline constexpr PropertyID kMaskButtonList = 0x100041BD, kMaskButtonId = 0x100041BB, kMaskButtonMask = 0x100041BA;
inline constexpr PropertyID kTwoPartLeft = 0x10001989, kTwoPartRight = 0x10001988;

inline void AddGameUILayoutProperties()
{
    MasterProperty* table = MasterProperty::Get();
    struct Def {
        PropertyID id;
        PropertyType type;
        std::uint32_t group;
    };
    for (const Def& d :
         {Def{kAnimationList, PropertyType::Array, 0}, Def{kAnimationKeyframes, PropertyType::Array, 0},
          Def{kBag, PropertyType::Struct, 0}, Def{kAnimationID, PropertyType::Enum, 0},
          Def{kAnimationElement, PropertyType::Enum, 0}, Def{kAnimationStartElement, PropertyType::Enum, 0},
          Def{kKeyframeDuration, PropertyType::Float, 0}, Def{kKeyframeTargetElement, PropertyType::Enum, 0},
          Def{0x10000421, PropertyType::UInt32, 0}, Def{0x10000C2A, PropertyType::InstanceID, 0},
          Def{0x10002896, PropertyType::UInt32, 0}, Def{0x10002897, PropertyType::InstanceID, 0},
          Def{0x10005D73, PropertyType::Enum, 0}, Def{0x10000330, PropertyType::Bool, 0},
          Def{0x100012C5, PropertyType::Array, 0}, Def{kInput, PropertyType::Int, kRequestGroup},
          Def{kItemSlotBag, PropertyType::Struct, 0}, Def{kItemSlotQuantity, PropertyType::Int, 0},
          // The list, panel, icon and text elements' own values.
          Def{0x10000A7D, PropertyType::Bool, 0}, Def{0x100029D1, PropertyType::Bool, 0},
          Def{0x10006084, PropertyType::Enum, 0}, Def{0x10006085, PropertyType::Enum, 0},
          Def{0x10005040, PropertyType::Enum, 0}, Def{0x10003DD9, PropertyType::StringInfo, 0},
          Def{0x10002517, PropertyType::Struct, 0}, Def{0x10002518, PropertyType::Enum, 0},
          Def{0x10002519, PropertyType::Enum, 0}, Def{0x1000250D, PropertyType::Enum, 0},
          Def{0x10002490, PropertyType::Array, 0}, Def{0x10002734, PropertyType::Enum, 0},
          Def{0x1000248E, PropertyType::UInt32, 0}, Def{0x10002492, PropertyType::Bool, 0},
          Def{0x100063A8, PropertyType::Enum, 0}, Def{0x10004FC3, PropertyType::Enum, 0},
          Def{0x10003D59, PropertyType::Enum, 0}, Def{0x10003D5B, PropertyType::Enum, 0},
          Def{0x10004F5A, PropertyType::Enum, 0}, Def{0x100006F0, PropertyType::UInt32, 0},
          Def{0x100019BC, PropertyType::StringInfo, 0}, Def{0x100019BB, PropertyType::Enum, 0},
          Def{0x10004EA4, PropertyType::Bool, 0}, Def{0x10003D2C, PropertyType::StringInfo, 0},
          Def{kCountdownLength, PropertyType::Float, 0}, Def{kCountdownClockFormat, PropertyType::Bool, 0},
          Def{kCountdownThresholds, PropertyType::Array, 0}, Def{kCountdownThresholdSeconds, PropertyType::Int, 0},
          Def{kCountdownThresholdState, PropertyType::Enum, 0}, Def{kRecordItemLayout, PropertyType::UInt32, 0},
          Def{kRecordItemElement, PropertyType::Enum, 0}, Def{kRecordShowZeros, PropertyType::Bool, 0},
          Def{kRecordReversed, PropertyType::Bool, 0}, Def{kShortcutBarList, PropertyType::Enum, 0},
          Def{kShortcutBarPage, PropertyType::Int, 0}, Def{kShortcutBarSet, PropertyType::Int, 0},
          Def{kShortcutBarDragSources, PropertyType::Array, 0}, Def{kShortcutBarNoDrops, PropertyType::Bool, 0},
          Def{kShortcutSlotRecord, PropertyType::Struct, 0}, Def{kShortcutSlotActive, PropertyType::Bool, 0},
          Def{kShortcutSlotAction, PropertyType::UInt32, 0}, Def{kShortcutSlotIcon, PropertyType::Enum, 0},
          Def{kShortcutSlotOverlay, PropertyType::Enum, 0}, Def{kShortcutSlotRange, PropertyType::Struct, 0},
          Def{kShortcutSlotRangeChild, PropertyType::Enum, 0}, Def{kShortcutSlotRangeState, PropertyType::UInt32, 0},
          Def{kRecordLogCategory, PropertyType::Enum, 0},
          Def{kQueryTextAnswer, PropertyType::Struct, 0}, Def{kQueryListAnswer, PropertyType::Struct, 0},
          Def{kQueryCountdownAnswer, PropertyType::Struct, 0}, Def{kQueryIconAnswer, PropertyType::Struct, 0},
          Def{kQueryValueAnswer, PropertyType::Struct, 0}, Def{kQueryAnswerText, PropertyType::StringInfo, 0},
          Def{kQueryAnswerState, PropertyType::Enum, 0}, Def{kQueryRows, PropertyType::Array, 0},
          Def{kQueryCountdownAt, PropertyType::Float, 0}, Def{kQueryCountdownEnd, PropertyType::Float, 0},
          Def{kQueryIconBase, PropertyType::UInt32, 0}, Def{kQueryTemplate, PropertyType::StringInfo, 0},
          Def{kQueryShown, PropertyType::Enum, 0}, Def{kQueryNumber, PropertyType::Int, 0},
          Def{kRecordLogFilters, PropertyType::Array, 0}, Def{kRecordSelection, PropertyType::UInt32, 0},
          Def{kEntityTextShown, PropertyType::Enum, 0}, Def{kEntityTextPlayer, PropertyType::Bool, 0},
          Def{kStateWatched, PropertyType::Enum, 0}, Def{kStateTable, PropertyType::Array, 0},
          Def{kStateKeys, PropertyType::Array, 0}, Def{kStateState, PropertyType::Enum, 0},
          Def{kStateNearest, PropertyType::Bool, 0}, Def{kBadgeTable, PropertyType::Array, 0},
          Def{kBadgeKey, PropertyType::Int, 0}, Def{kBadgeState, PropertyType::Enum, 0},
          Def{kShowIfCompared, PropertyType::Array, 0}, Def{kShowIfOperator, PropertyType::Enum, 0},
          Def{kShowIfBits, PropertyType::Bool, 0}, Def{kBindingSlotKey, PropertyType::Struct, 0},
          Def{kBindingKeyType, PropertyType::Enum, 0}, Def{kBindingFilter, PropertyType::Enum, 0},
          Def{kBindingIndexA, PropertyType::Int, 0}, Def{kBindingIndexB, PropertyType::Int, 0},
          Def{kBindingAlternate, PropertyType::Bool, 0}, Def{kBindingEntry, PropertyType::Enum, 0},
          Def{kBindingStateList, PropertyType::Enum, 0}, Def{kBindingStates, PropertyType::Array, 0},
          Def{kBindingLinked, PropertyType::Array, 0}, Def{kKeyedListConfig, PropertyType::Struct, 0},
          Def{kKeyedListEntries, PropertyType::Array, 0}, Def{kKeyedListKey, PropertyType::Enum, 0},
          Def{kKeyedListLayout, PropertyType::UInt32, 0}, Def{kKeyedListElement, PropertyType::Enum, 0},
          Def{kMaskButtonList, PropertyType::Array, 0},
          Def{kMaskButtonId, PropertyType::Enum, 0}, Def{kMaskButtonMask, PropertyType::Bitfield32, 0},
          Def{kTwoPartLeft, PropertyType::Enum, 0}, Def{kTwoPartRight, PropertyType::Enum, 0}})
        table->AddDefinition(proptest::MakeDefinition(d.id, d.type, InvalidDID, d.group));
}

} // namespace gameuilayoutfuzz
