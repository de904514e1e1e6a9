/*
 * Describes the panel elements that show the player's value, badge and stats in many ways,
 * supplies the definitions, pictures and reward data they need, and sends the server's updates.
 * AddTestWorldPlayerValue adds the definitions from which the property values in the element
 * builders take their types. On the sending side the small Send functions go through
 * SendPlayerProperty to PlayerPropertyMessage, which makes one message for one property; script
 * texts travel as an event message instead. StepTestWorldPlayerValues ties these together, taking
 * the next row of kValueSteps at each call and wrapping at the end.
 */
#include "integration/support/character/TestWorldPlayerValue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <tuple>

#include "core/serialize/Archive.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/EventMessage.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/ui/blocks/records/ranks/RankNodeElement.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/character/sheet/allocation/OptionAllocationPanel.h"
#include "game/client/ui/records/collections/ThresholdRewardList.h"
#include "game/client/ui/blocks/entity/badges/EntityBadgeElement.h"
#include "game/client/ui/blocks/entity/badges/EntityIdBadgeElement.h"
#include "game/client/ui/blocks/panels/listeners/ScriptProgressPanelListeners.h"
#include "game/client/ui/blocks/entity/bound/PlayerPropertyMeter.h"
#include "game/client/ui/blocks/entity/bound/PlayerPropertyPairText.h"
#include "game/client/ui/blocks/entity/player/ConditionalVisibilityElement.h"
#include "game/client/ui/blocks/entity/player/PlayerStatPercentText.h"
#include "game/client/ui/blocks/entity/player/PlayerStatPercentTextGated.h"
#include "game/client/ui/blocks/entity/player/StatValueText.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyMeterElement.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyTextElement.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr std::uint32_t kScriptTextsNotice = 0x10000467;
// One of the ids of the first screen panel's elements, after the player's name and target texts.
constexpr UIElementID kPlayerValueElement = 0x1000011B, kPlayerValueMeter = 0x1000011C;
constexpr DID kPlayerValueMeterPicture = 0x41000482;
// The meter's drawing: filled, from the left, with its picture, plainly.
constexpr std::uint32_t kValueMeterFromLeft = 4, kValueMeterPlain = 2;
// The state face, the gate, the option allocation panel, the badge and the stat text, and their faces.
constexpr UIElementID kPlayerValueState = 0x7E001103, kPlayerValueGate = 0x7E001104, kOptionAllocationPanel = 0x7E001105,
                      kPlayerBadge = 0x7E001106, kStatText = 0x7E001107;
constexpr DID kNoStatePicture = 0x41000483, kLowPicture = 0x41000484, kMiddlePicture = 0x41000485,
              kHighPicture = 0x41000486, kGatePicture = 0x41000487;
// Each state id is needed twice, in the table entry that picks the state and in the StateDesc that
// draws it; StateEntry writes both from the same argument.
constexpr StateID kLowState = 0x7E00F011, kMiddleState = 0x7E00F012, kHighState = 0x7E00F013;
// The record type of the state table's entries.
constexpr PropertyID kStateRecord = 0x7E00F105;
constexpr DID kBadgeOnePicture = 0x41000488, kBadgeThreePicture = 0x41000489;
constexpr StateID kBadgeOneState = 0x7E00F014, kBadgeThreeState = 0x7E00F015;
// The record type of the badge's state table entries.
constexpr PropertyID kBadgeRecord = 0x7E00F106;
// The option allocation panel's rank tree and its one row (key 1, with its stat element), and the
// record type of the layout's row pairs.
constexpr UIElementID kOptionRow = 0x7E001108;
// Record types such as this one are the ids of the structs that wrap an array's entries.
// AddTestWorldPlayerValue defines each of them as a Struct, since members are set on their
// payloads.
constexpr PropertyID kOptionRowRecord = 0x7E00F107;
// The record type of the rank tree's slot list entries.
constexpr PropertyID kRankSlotRecord = 0x7E00F108;
// The badge's twin that the scripts word, right of it, and its looks.
constexpr UIElementID kPlayerIdBadge = 0x7E001E20;
constexpr DID kIdBadgeOnePicture = 0x41001E20, kIdBadgeThreePicture = 0x41001E21;
constexpr StateID kIdBadgeOneState = 0x7E001E30, kIdBadgeThreeState = 0x7E001E31;
// The gate's comparison: hide while the configured value is at least the player's.
constexpr std::uint32_t kHideWhenAtLeast = 1;

// A face of one of the elements: its picture, drawn plainly.
SetImageAction* ValueFace(DID picture)
{
    auto* face = new SetImageAction();
    face->image = picture;
    return face;
}
constexpr UIElementID kPlayerValuePair = 0x7E001301, kPlayerValuePlayerMeter = 0x7E001302, kPlayerStatText = 0x7E001303,
                      kPlayerGatedStatText = 0x7E001304;
constexpr DID kPlayerValuePlayerMeterPicture = 0x41000F90, kPlayerStatBacking = 0x41000F91;

// One entry of a state table: a record of type `recordType` whose `keyMember` holds `key` and
// whose `stateMember` names `state`; the element takes the state's look, `picture`.
PropertyValue StateEntry(ElementDesc& element, PropertyID recordType, PropertyID keyMember, const PropertyValue& key,
                         PropertyID stateMember, StateID state, DID picture)
{
    // Two results come from one call: the record is returned for the caller's table, and the
    // matching look is added to `element`, so that a state named in the table has a look behind
    // it. The table therefore has to be set on the same element that was passed in.
    PropertyValue stateId(stateMember), record(recordType);
    stateId.SetEnum(state);
    // A missing payload is reported as a test failure, but EXPECT does not leave the function, so
    // the members are set only under the check that follows.
    PropertyPayload* fields = record.MakePayloadUnique();
    EXPECT_NE(fields, nullptr);
    if (fields != nullptr) {
        fields->SetMember(keyMember, key);
        fields->SetMember(stateMember, stateId);
    }
    StateDesc look;
    look.stateId = state;
    look.actions.push_back(ValueFace(picture));
    element.AddState(look);
    return record;
}

// The stat texts stand on a dark backing: light text straight on the grass would pass for the
// house's plaster in the shots that look for it.
void StatBacking(ElementDesc& text)
{
    auto* backing = new SetImageAction();
    backing->image = kPlayerStatBacking;
    text.actions.push_back(backing);
}

} // namespace

// Sets the four properties that make an element draw as a bar filled from the left with one
// picture. Nothing here ties the bar to the player: which properties it follows is left to the
// caller, so both kinds of meter can use it.
void FillFromLeft(ElementDesc& meter, DID picture)
{
    meter.properties.SetBool(meterprop::kFillMode, true);
    meter.properties.SetEnum(meterprop::kDirection, kValueMeterFromLeft);
    // The picture goes in as a UInt32, the type the definition list gives kImage, so it is built
    // as a whole PropertyValue and not set through SetEnum like the ids around it.
    PropertyValue image(meterprop::kImage);
    image.SetUInt(picture);
    meter.properties.Set(image);
    meter.properties.SetEnum(meterprop::kImageDrawMode, kValueMeterPlain);
}

// Shows the number itself. The element is given the id of the property to show and told to watch
// the player, so the value is not written here and comes from SendPlayerValue.
ElementDesc PlayerValueElement()
{
    using P = PlayerValuePlace;
    ElementDesc text = Element(kPlayerValueElement, EntityPropertyTextElement::kClassId, P::kX, P::kY, P::kWidth,
                               P::kHeight);
    text.properties.SetEnum(EntityPropertyTextElement::kShownProperty, kPlayerValueProperty);
    text.properties.SetBool(EntityPropertyTextElement::kWatchPlayer, true);
    return text;
}

// Draws the value against its maximum. Both are named by property id, so with the maximum of
// 100000 that StepTestWorldPlayerValues sends, a value of 25000 is a quarter of the bar.
ElementDesc PlayerValueMeterElement()
{
    using P = PlayerValuePlace;
    using M = EntityPropertyMeterElement;
    ElementDesc meter = Element(kPlayerValueMeter, M::kClassId, P::kX, P::kMeterY, P::kWidth, P::kMeterHeight);
    meter.properties.SetEnum(M::kMaximumProperty, kPlayerValueMaximum);
    meter.properties.SetEnum(M::kCurrentProperty, kPlayerValueProperty);
    meter.properties.SetBool(M::kWatchPlayer, true);
    FillFromLeft(meter, kPlayerValueMeterPicture);
    return meter;
}

// A second meter over the same two properties, built on PlayerPropertyMeter. Unlike the one above
// it is given no watch-player property, and its kMinimumName is defined further down but left
// unset here.
ElementDesc PlayerValuePlayerMeterElement()
{
    using P = PlayerValuePlace;
    using M = PlayerPropertyMeter;
    ElementDesc meter = Element(kPlayerValuePlayerMeter, M::kClassId, P::kX, P::kPlayerMeterY, P::kWidth, P::kMeterHeight);
    meter.properties.SetEnum(M::kMaximumName, kPlayerValueMaximum);
    meter.properties.SetEnum(M::kValueName, kPlayerValueProperty);
    FillFromLeft(meter, kPlayerValuePlayerMeterPicture);
    return meter;
}

// Names the maximum and the current value as the meters do. kShowPercent is defined further down
// but not set, so the pair keeps its class's default for it.
ElementDesc PlayerValuePairElement()
{
    using P = PlayerValuePlace;
    using T = PlayerPropertyPairText;
    ElementDesc pair = Element(kPlayerValuePair, T::kClassId, P::kX, P::kPairY, P::kPairWidth, P::kHeight);
    pair.properties.SetEnum(T::kMaximumName, kPlayerValueMaximum);
    pair.properties.SetEnum(T::kCurrentName, kPlayerValueProperty);
    return pair;
}

// Both named properties are defined as Float, so their values are sent with SendPlayerStat and not
// with the integer senders.
ElementDesc PlayerStatShareElement()
{
    using P = PlayerValuePlace;
    using T = PlayerStatPercentText;
    ElementDesc text = Element(kPlayerStatText, T::kClassId, P::kX, P::kStatY, P::kStatWidth, P::kHeight);
    StatBacking(text);
    text.properties.SetEnum(T::kBaseProperty, kPlayerStatBase);
    text.properties.SetEnum(T::kCurrentProperty, kPlayerStatShare);
    return text;
}

// Differs from the text above only in its id, class and row. The gate is not configured on the
// element; the bool kPlayerStatGate is sent separately by SendPlayerStatGate, and the two setting
// ids are those of PlayerStatPercentText in both builders.
ElementDesc PlayerGatedStatShareElement()
{
    using P = PlayerValuePlace;
    using T = PlayerStatPercentText;
    ElementDesc text =
        Element(kPlayerGatedStatText, PlayerStatPercentTextGatedA::kClassId, P::kX, P::kGatedStatY, P::kStatWidth, P::kHeight);
    StatBacking(text);
    text.properties.SetEnum(T::kBaseProperty, kPlayerStatBase);
    text.properties.SetEnum(T::kCurrentProperty, kPlayerStatShare);
    return text;
}

// Picks a face for the player's value from a table with the keys 7, 25000 and 100000. The picture
// pushed first is the face outside those three states, so an element that has taken no state shows
// in a colour of its own.
ElementDesc PlayerValueStateElement()
{
    using P = PlayerValuePlace;
    using S = EntityStateVisualElement;
    ElementDesc element = Element(kPlayerValueState, S::kClassId, P::kStateX, P::kY, P::kSide, P::kSide);
    element.actions.push_back(ValueFace(kNoStatePicture));
    element.properties.SetEnum(S::kWatched, kPlayerValueProperty);
    element.properties.SetBool(S::kUseNearest, true);
    element.properties.SetBool(S::kNearestAbove, true);
    PropertyValue table(S::kStateTable);
    for (const auto& [key, state, picture] : {std::tuple{7, kLowState, kLowPicture},
                                              std::tuple{25000, kMiddleState, kMiddlePicture},
                                              std::tuple{100000, kHighState, kHighPicture}}) {
        // Keyed under the general key id, so the entry counts whichever of the element's
        // properties its layout applies first.
        PropertyValue keyValue(S::kAnyKey), keys(S::kKeys);
        keyValue.SetInt(key);
        // kKeys is an array, so an entry has room for several keys; each one here holds a single
        // key, wrapped all the same because the member's type is Array.
        EXPECT_TRUE(keys.Append(keyValue));
        EXPECT_TRUE(table.Append(StateEntry(element, kStateRecord, S::kKeys, keys, S::kState, state, picture)));
    }
    // The entries were appended to the local table, so it is set on the element only once it is
    // complete.
    element.properties.Set(table);
    return element;
}

// The compared array holds one Int that carries the watched property's own id: the id says which
// property is compared and the number says with what. With the operator chosen here, a player's
// value equal to kGateValue still hides the element, and one above it lets it show.
ElementDesc PlayerValueGateElement()
{
    using P = PlayerValuePlace;
    using C = ConditionalVisibilityElement;
    ElementDesc element = Element(kPlayerValueGate, C::kClassId, P::kGateX, P::kY, P::kSide, P::kSide);
    element.actions.push_back(ValueFace(kGatePicture));
    PropertyValue configured(kPlayerValueProperty), compared(C::kCompared);
    configured.SetInt(P::kGateValue);
    EXPECT_TRUE(compared.Append(configured));
    element.properties.Set(compared);
    element.properties.SetEnum(C::kOperator, kHideWhenAtLeast);
    return element;
}

// The option allocation panel's rank tree: its keys, the points it counts and its node slots
// under its node container (the slot list's entries name a slot key and the slot's element).
ElementDesc RankTreeWithNodes()
{
    // Ties the tree id in RankNodesPlace to the one the panel's class uses, so if they drift apart
    // the build stops instead of a lookup by the first id missing the element.
    static_assert(RankNodesPlace::kTreeElement == OptionAllocationPanel::kSubPanel);
    using N = RankNodesPlace;
    using T = RankTreePanel;
    ElementDesc tree = Element(OptionAllocationPanel::kSubPanel, T::kClassId, 0, 0, OptionAllocationPlace::kWidth,
                               OptionAllocationPlace::kHeight);
    tree.properties.SetEnum(T::kTreeId, N::kTree);
    tree.properties.SetEnum(T::kDisplayKey, N::kDisplayKey);
    // This names the property that holds the earned points; it is not a count itself.
    tree.properties.SetEnum(T::kEarnedProperty, RankTreePlace::kUsedRanks);
    ElementDesc container =
        Element(T::kNodeContainer, 14, 0, 0, OptionAllocationPlace::kWidth, OptionAllocationPlace::kHeight);
    PropertyValue slots(T::kSlotList);
    // Slot i gets key i + 1 (so 1 and 2) and stands at kFirstX + i * (kSide + 1), which leaves one
    // pixel between the two nodes. The child element and the slot's record both take their id from
    // kElements[i], which keeps the list and the tree in step.
    for (int i = 0; i < 2; ++i) {
        container.AddChild(Element(N::kElements[i], RankNodeElement::kClassId, N::kFirstX + i * (N::kSide + 1), 0,
                                   N::kSide, N::kSide));
        PropertyValue slot(kRankSlotRecord), key(T::kSlotKey), element(T::kSlotElement);
        key.SetEnum(static_cast<std::uint32_t>(i + 1));
        element.SetEnum(N::kElements[i]);
        PropertyPayload* fields = slot.MakePayloadUnique();
        EXPECT_NE(fields, nullptr);
        if (fields != nullptr) {
            fields->SetMember(T::kSlotKey, key);
            fields->SetMember(T::kSlotElement, element);
        }
        EXPECT_TRUE(slots.Append(slot));
    }
    // The slot list is a property of the tree itself, while the nodes it names are children of the
    // container one level down.
    tree.properties.Set(slots);
    tree.AddChild(container);
    return tree;
}

// Assembles the panel from three children: the option's text, the rank tree and one row. The row
// does not carry its option's number; the kRowPairs array links the row's element id to option 1.
ElementDesc OptionAllocationElement()
{
    using P = OptionAllocationPlace;
    ElementDesc panel = Element(kOptionAllocationPanel, OptionAllocationPanel::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    ElementDesc name = Element(OptionAllocationPanel::kOptionText, UIElement_Text::kClassNumber, 0, 0, P::kWidth, P::kHeight);
    SetText(name, u"");
    panel.AddChild(name);
    // The rank tree the panel watches, and a row for option 1 with its stat element; both draw
    // nothing of their own.
    panel.AddChild(RankTreeWithNodes());
    // One pixel in size and without a face: the row has to be there for the panel to find by id,
    // not to be seen.
    ElementDesc row = Element(kOptionRow, 14, 0, 0, 1, 1);
    ElementDesc rewards = Element(OptionAllocationPanel::kRowStat, OptionAllocationPanel::kStatClass, 0, 0, 1, 1);
    rewards.properties.SetBool(collections::ThresholdRewardList::kUnlockedByScript, true);
    row.AddChild(rewards);
    panel.AddChild(row);
    // A row counts for the panel through its entry in this array, so another option would need
    // both a further row and a further pair with its own key.
    PropertyValue pairs(OptionAllocationPanel::kRowPairs), pair(kOptionRowRecord);
    PropertyValue element(OptionAllocationPanel::kPairElement), key(OptionAllocationPanel::kPairKey);
    element.SetEnum(kOptionRow);
    key.SetEnum(1);
    PropertyPayload* fields = pair.MakePayloadUnique();
    EXPECT_NE(fields, nullptr);
    if (fields != nullptr) {
        fields->SetMember(OptionAllocationPanel::kPairElement, element);
        fields->SetMember(OptionAllocationPanel::kPairKey, key);
    }
    EXPECT_TRUE(pairs.Append(pair));
    panel.properties.Set(pairs);
    return panel;
}

// A bare item with a holder inside it. The nesting matters, as the holder is added under the item
// and not beside it, and neither is given a picture.
ElementDesc OptionRewardItemElement()
{
    using L = collections::ThresholdRewardList;
    ElementDesc item = Element(L::kItem, 14, 0, 0, 1, 1);
    item.AddChild(Element(L::kHolder, L::kHolderClass, 0, 0, 1, 1));
    return item;
}

// A badge of the player in the value's row: its state table (`tableId`) gives badge values 1 and
// 3 their looks.
ElementDesc PlayerBadge(UIElementID id, std::uint32_t classId, int x, PropertyID tableId,
                        const std::tuple<std::int32_t, StateID, DID> (&looks)[2])
{
    using P = PlayerValuePlace;
    using B = EntityBadgeElement;
    // Both badges share their size, their row and the shape of their table entries; what differs
    // between them comes in as arguments. `looks` is an array of exactly two, so a third look
    // means changing the parameter's type as well.
    ElementDesc badge = Element(id, classId, x, P::kY, P::kSide, P::kSide);
    badge.properties.SetBool(B::kBindPlayer, true);
    PropertyValue table(tableId);
    for (const auto& [key, state, picture] : looks) {
        PropertyValue keyValue(B::kKey);
        keyValue.SetInt(key);
        EXPECT_TRUE(table.Append(StateEntry(badge, kBadgeRecord, B::kKey, keyValue, B::kState, state, picture)));
    }
    badge.properties.Set(table);
    return badge;
}

// The table covers badge values 1 and 3 only, so a value of 2, for instance, has no entry of its
// own. SendPlayerBadge sends the number.
ElementDesc PlayerBadgeElement()
{
    return PlayerBadge(kPlayerBadge, EntityBadgeElement::kClassId, PlayerValuePlace::kBadgeX, EntityBadgeElement::kStateTable,
                       {std::tuple{1, kBadgeOneState, kBadgeOnePicture}, std::tuple{3, kBadgeThreeState, kBadgeThreePicture}});
}

// Has its own class and keeps its table under kIdStateTable, while the entries inside use the same
// kBadgeRecord, kKey and kState as the other badge.
ElementDesc PlayerIdBadgeElement()
{
    using I = EntityIdBadgeElement;
    return PlayerBadge(kPlayerIdBadge, I::kClassId, PlayerValuePlace::kIdBadgeX, I::kIdStateTable,
                       {std::tuple{1, kIdBadgeOneState, kIdBadgeOnePicture},
                        std::tuple{3, kIdBadgeThreeState, kIdBadgeThreePicture}});
}

ElementDesc StatTextElement()
{
    using P = StatTextPlace;
    ElementDesc text = Element(kStatText, StatValueText::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    PropertyValue stat(StatValueText::kStatId);
    // The stat is named by the scripts' own kStatNoticeId, so the element and the scripts share
    // one constant. It is stored as a Bitfield32 because that is the type the id is defined with.
    stat.SetBitfield32(static_cast<std::uint32_t>(scripts::kStatNoticeId));
    text.properties.Set(stat);
    // Starts out empty, so text seen here later did not come from the layout.
    SetText(text, u"");
    return text;
}

// Runs in three steps: the definitions come first, then the reward data object, whose values take
// their types from those definitions, and last the pictures, which depend on neither.
void AddTestWorldPlayerValue(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using M = EntityPropertyMeterElement;
    // The braced list needs all its pairs to be of one type, hence the PropertyID{...} wrappers
    // around the meter ids and the plain numbers. Those numbers, 0x10005832, 0x10005833 and
    // 0x10005835, are kEntries, kKey and kThreshold of the block further down and must change
    // together with them. An id that already has a definition is passed over, so its existing type
    // stands.
    for (const auto& [id, type] : {std::pair{kPlayerValueProperty, PropertyType::Int},
                                   std::pair{kPlayerValueMaximum, PropertyType::Int},
                                   std::pair{M::kMaximumProperty, PropertyType::Enum},
                                   std::pair{M::kCurrentProperty, PropertyType::Enum},
                                   std::pair{M::kWatchPlayer, PropertyType::Bool},
                                   std::pair{PlayerPropertyPairText::kMaximumName, PropertyType::Enum},
                                   std::pair{PlayerPropertyPairText::kCurrentName, PropertyType::Enum},
                                   std::pair{PlayerPropertyPairText::kShowPercent, PropertyType::Bool},
                                   std::pair{kPlayerStatShare, PropertyType::Float},
                                   std::pair{kPlayerStatBase, PropertyType::Float},
                                   std::pair{kPlayerStatGate, PropertyType::Bool},
                                   std::pair{PlayerStatPercentText::kBaseProperty, PropertyType::Enum},
                                   std::pair{PlayerStatPercentText::kCurrentProperty, PropertyType::Enum},
                                   std::pair{PlayerPropertyMeter::kMinimumName, PropertyType::Enum},
                                   std::pair{PlayerPropertyMeter::kMaximumName, PropertyType::Enum},
                                   std::pair{PlayerPropertyMeter::kValueName, PropertyType::Enum},
                                   std::pair{PropertyID{meterprop::kFillMode}, PropertyType::Bool},
                                   std::pair{PropertyID{meterprop::kDirection}, PropertyType::Enum},
                                   std::pair{PropertyID{meterprop::kImage}, PropertyType::UInt32},
                                   std::pair{PropertyID{meterprop::kImageDrawMode}, PropertyType::Enum},
                                   std::pair{PropertyID{meterprop::kTarget}, PropertyType::Float},
                                   std::pair{PropertyID{meterprop::kValue}, PropertyType::Float},
                                   std::pair{EntityStateVisualElement::kWatched, PropertyType::Enum},
                                   std::pair{EntityStateVisualElement::kStateTable, PropertyType::Array},
                                   std::pair{EntityStateVisualElement::kKeys, PropertyType::Array},
                                   std::pair{EntityStateVisualElement::kState, PropertyType::Enum},
                                   std::pair{EntityStateVisualElement::kUseNearest, PropertyType::Bool},
                                   std::pair{EntityStateVisualElement::kNearestAbove, PropertyType::Bool},
                                   std::pair{EntityStateVisualElement::kAnyKey, PropertyType::Int},
                                   std::pair{kStateRecord, PropertyType::Struct},
                                   std::pair{ConditionalVisibilityElement::kCompared, PropertyType::Array},
                                   std::pair{ConditionalVisibilityElement::kOperator, PropertyType::Enum},
                                   std::pair{EntityBadgeElement::kBadgeValue, PropertyType::Int},
                                   std::pair{ScriptProgressPanelListeners::kBarProperty, PropertyType::Int},
                                   std::pair{EntityBadgeElement::kTooltipValue, PropertyType::Int},
                                   std::pair{EntityBadgeElement::kStateTable, PropertyType::Array},
                                   std::pair{EntityIdBadgeElement::kIdStateTable, PropertyType::Array},
                                   std::pair{EntityBadgeElement::kKey, PropertyType::Int},
                                   std::pair{EntityBadgeElement::kState, PropertyType::Enum},
                                   std::pair{EntityBadgeElement::kBindPlayer, PropertyType::Bool},
                                   std::pair{kBadgeRecord, PropertyType::Struct},
                                   std::pair{kOptionRowRecord, PropertyType::Struct},
                                   std::pair{OptionAllocationPanel::kRowPairs, PropertyType::Array},
                                   std::pair{OptionAllocationPanel::kPairElement, PropertyType::Enum},
                                   std::pair{OptionAllocationPanel::kPairKey, PropertyType::Enum},
                                   std::pair{RankTreePanel::kTreeId, PropertyType::Enum},
                                   std::pair{RankTreePanel::kDisplayKey, PropertyType::Enum},
                                   std::pair{RankTreePanel::kEarnedProperty, PropertyType::Enum},
                                   std::pair{kRankSlotRecord, PropertyType::Struct},
                                   std::pair{RankTreePanel::kSlotList, PropertyType::Array},
                                   std::pair{RankTreePanel::kSlotKey, PropertyType::Enum},
                                   std::pair{RankTreePanel::kSlotElement, PropertyType::Enum},
                                   // What the tree and its nodes write as points are spent.
                                   std::pair{RankTreePanel::kSpent, PropertyType::Int},
                                   std::pair{RankNodeElement::kSpentOnNode, PropertyType::Int},
                                   std::pair{RankNodeElement::kRankValue, PropertyType::Int},
                                   std::pair{RankNodeElement::kQueryRank, PropertyType::Int},
                                   std::pair{RankNodeElement::kRequirementText, PropertyType::StringInfo},
                                   std::pair{RankNodeElement::kFirstQueryKey, PropertyType::UInt32},
                                   std::pair{RankNodeElement::kSecondQueryKey, PropertyType::Enum},
                                   std::pair{StatValueText::kStatId, PropertyType::Bitfield32},
                                   std::pair{collections::ThresholdRewardList::kUnlockedByScript, PropertyType::Bool},
                                   std::pair{collections::ThresholdRewardList::kRecord, PropertyType::UInt32},
                                   std::pair{InfoBlockSlotElement::kRecordId, PropertyType::UInt32},
                                   std::pair{PropertyID{0x10005832}, PropertyType::Array},
                                   std::pair{OptionRewardsPlace::kEntry, PropertyType::Struct},
                                   std::pair{PropertyID{0x10005833}, PropertyType::UInt32},
                                   std::pair{PropertyID{0x10005835}, PropertyType::Float}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    {
        // The option rewards' data object: its entries, each a key and its threshold.
        constexpr PropertyID kEntries = 0x10005832, kKey = 0x10005833, kThreshold = 0x10005835;
        using R = OptionRewardsPlace;
        PropertyValue entries(kEntries);
        // The key and the threshold at the same index make one entry. The length of kKeys sets the
        // count, so kThresholds needs at least as many values.
        for (std::size_t i = 0; i < std::size(R::kKeys); ++i) {
            PropertyValue entry(R::kEntry), key(kKey), threshold(kThreshold);
            key.SetUInt(R::kKeys[i]);
            threshold.SetFloat(R::kThresholds[i]);
            PropertyPayload* fields = entry.MakePayloadUnique();
            EXPECT_NE(fields, nullptr);
            // Leaves out just this entry after the reported failure; the ones that follow are
            // still written.
            if (fields == nullptr) continue;
            fields->SetMember(kKey, key);
            fields->SetMember(kThreshold, threshold);
            EXPECT_TRUE(entries.Append(entry));
        }
        PropertyCollection record;
        record.Set(entries);
        datfiletest::BuildFile file;
        file.id = R::kObject;
        file.version = dataVersion;
        // The properties are written under R::kObject, the same id the file was given above, so
        // that the file and its contents name one object.
        file.bytes = proptest::WriteDBProperties(R::kObject, record);
        // The file is moved into the set, so `file` is not to be read after this line.
        layout.gameLogicFiles.push_back(std::move(file));
    }
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlayerValueMeterPicture, PlayerValuePlace::kMeterColour, 16, dataVersion));
    using P = PlayerValuePlace;
    // Each picture stands beside its colour, so a new face among these elements needs a pair here;
    // without it the element would name a picture for which this function writes no surface.
    for (const auto& [picture, colour] : {std::pair{kNoStatePicture, P::kNoStateColour}, std::pair{kLowPicture, P::kLowColour},
                                          std::pair{kMiddlePicture, P::kMiddleColour}, std::pair{kHighPicture, P::kHighColour},
                                          std::pair{kGatePicture, P::kGateColour},
                                          std::pair{kBadgeOnePicture, P::kBadgeOneColour},
                                          std::pair{kBadgeThreePicture, P::kBadgeThreeColour},
                                          std::pair{kIdBadgeOnePicture, P::kIdBadgeOneColour},
                                          std::pair{kIdBadgeThreePicture, P::kIdBadgeThreeColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlayerStatBacking, PlayerValuePlace::kStatBackingColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPlayerValuePlayerMeterPicture,
                                                                 PlayerValuePlace::kPlayerMeterColour, 16, dataVersion));
}

// The common path of the property senders: `set` fills in the value, PlayerPropertyMessage wraps
// it, and the server sends the result to kFirstCharacter. Code that wants the message without
// sending it can call PlayerPropertyMessage itself.
void SendPlayerProperty(testsupport::TestWorldServer& server, PropertyID id, PropertyType type,
                        const std::function<void(PropertyValue&)>& set)
{
    server.Send(PlayerPropertyMessage(id, type, set), kFirstCharacter);
}

// Builds the message that sets one property of the player, with or without an installed master
// table. Without one, it installs a table of its own while the value is built and takes it away
// again, so that MasterProperty::Get() returns null afterwards, as it did before.
NetMessage* PlayerPropertyMessage(PropertyID id, PropertyType type, const std::function<void(PropertyValue&)>& set)
{
    // Done at every call, ahead of creating the message, so callers need no setup of their own.
    RegisterEntityRequestMessages();
    // A value takes its type from its definition, which the test's side may not hold yet.
    MasterProperty* installed = MasterProperty::Get();
    // `installed` keeps what was there on entry; if it is null, the table in use is the temporary
    // one and has to be removed at the end.
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    // In a table that was already installed, a definition added here stays after the call. If the
    // id is already defined, its own type stands and `type` has no effect.
    if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyValue value(id);
    set(value);
    // Made before the temporary table goes, while the value's definition is still in reach.
    NetMessage* message = new EntityPropertySetMessage(value);
    // The global is reset first and this function's own reference is dropped after it, so Get()
    // does not hand out the table once it has been released here.
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
    return message;
}

// Sends the texts as one notice about `object`: it turns them into literals, writes the object and
// the list to an archive, and copies the written bytes into an event message. An empty vector
// still sends a notice, with an empty list.
void SendPlayerScriptTexts(testsupport::TestWorldServer& server, std::uint32_t object,
                           const std::vector<std::u16string>& texts)
{
    NoticeTextList list;
    for (const std::u16string& text : texts) {
        StringInfo literal;
        // Built from c_str(), so a text is carried up to its first zero character.
        literal.SetLiteral(RefWString(text.c_str()), false);
        list.elements.push_back(literal);
    }
    // The notice's argument block in the compact form the client reads: the object, the texts.
    MemoryArchive writer;
    writer.InitForWrite();
    // Set before the first write, so that the object id and the list both go out in the compact
    // form.
    writer.SetFlags(Archive::kFlagCompact);
    // The order is part of the format: a reader takes the fields one after the other, so the
    // object id has to come before the list.
    writer.SerializeUInt32(object);
    list.Serialize(writer);
    // A failed write is reported as a test failure, and the message is sent all the same.
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    auto* message = new EventMessage();
    message->noticeId = kScriptTextsNotice;
    // The bytes are copied into the message, so it does not lean on the archive, which ends with
    // this function.
    message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    server.Send(message, kFirstCharacter);
}

// The text, both meters, the pair, the state face and the gate all name this property, so one
// message is enough for all of them.
void SendPlayerValue(testsupport::TestWorldServer& server, std::int32_t value)
{
    SendPlayerProperty(server, kPlayerValueProperty, PropertyType::Int, [&](PropertyValue& shown) { shown.SetInt(value); });
}

// The maximum travels as a message of its own. The meters and the pair name both properties, so a
// change of both reaches them as two updates, not one.
void SendPlayerValueMaximum(testsupport::TestWorldServer& server, std::int32_t maximum)
{
    SendPlayerProperty(server, kPlayerValueMaximum, PropertyType::Int, [&](PropertyValue& shown) { shown.SetInt(maximum); });
}

// Sends the property kBadgeValue as an Int, the type of the keys in the badge's state table.
void SendPlayerBadge(testsupport::TestWorldServer& server, std::int32_t value)
{
    SendPlayerProperty(server, EntityBadgeElement::kBadgeValue, PropertyType::Int,
                       [&](PropertyValue& badge) { badge.SetInt(value); });
}

// Tells whether a packed message is the scripts' request for new values. The order around &&
// matters: the word is compared only after a successful read, so the starting 0 is not taken for a
// word that was received.
bool IsTestWorldValueRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kValueRequestWord;
}

// Answers one request by sending the player the value, the badge number and the progress of the
// current row, then prints the row's two numbers so the output shows which step ran.
void StepTestWorldPlayerValues(testsupport::TestWorldServer& server)
{
    // The server's own count of the requests it answered; it lives as long as the process.
    static std::size_t next = 0;
    // The count rises after it is used, so the first call gets row 0. The modulo wraps it: with n
    // rows, call n + 1 is back at row 0.
    const std::size_t step = next++ % std::size(kValueSteps);
    // Row 0 also sends what holds for the whole round, the maximum and the two option texts. The
    // other rows send neither and build on what row 0 sent; after a wrap both go out again.
    if (step == 0) {
        SendPlayerValueMaximum(server, 100000);
        SendPlayerScriptTexts(server, OptionAllocationPlace::kObject, {u"Road of iron", u"Road of glass"});
    }
    // Column 0 of a row is the value and column 1 the badge number; the progress bar takes column
    // 0 again, so it moves in step with the value.
    SendPlayerValue(server, kValueSteps[step][0]);
    SendPlayerBadge(server, kValueSteps[step][1]);
    // The NPC offer panel's script progress bar follows the player's progress value too.
    SendPlayerProperty(server, ScriptProgressPanelListeners::kBarProperty, PropertyType::Int,
                       [&](PropertyValue& progress) { progress.SetInt(kValueSteps[step][0]); });
    std::printf("Test world: /value sets the player's value %d and badge %d\n", kValueSteps[step][0], kValueSteps[step][1]);
}

// The caller picks the property, so the same function serves kPlayerStatBase and kPlayerStatShare.
// `share` is sent as given, without scaling or clamping.
void SendPlayerStat(testsupport::TestWorldServer& server, PropertyID id, float share)
{
    SendPlayerProperty(server, id, PropertyType::Float, [&](PropertyValue& value) { value.SetFloat(share); });
}

// Sends the gate's bool and nothing else, so a test can switch the gate without sending the stat's
// two Float values again.
void SendPlayerStatGate(testsupport::TestWorldServer& server, bool open)
{
    SendPlayerProperty(server, kPlayerStatGate, PropertyType::Bool, [&](PropertyValue& value) { value.SetBool(open); });
}

} // namespace testworld
