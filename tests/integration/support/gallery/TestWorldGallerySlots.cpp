#include "integration/support/gallery/TestWorldGallerySlots.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/controls/listeners/VitalRegenText.h"
#include "game/client/ui/blocks/entity/player/PlayerStatPercentText.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyTextElement.h"
#include "game/client/ui/character/sheet/ModeValueElement.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/query/QueryAnswer.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryTexts.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The buttons of family 9 draw the face their layout gives them under whatever they show of
// their record or owner: the gallery's opaque orange.
constexpr std::uint32_t kSlotFacedClasses[] = {
    0x10000006, 0x1000004F, 0x1000005B, 0x1000008D, 0x10000114, 0x10000116, 0x1000011A, 0x10000144, 0x100001A3,
};
// The web view label hides while the player's value it shows is 0: it shows its face once the
// server gives that value on its page.
constexpr std::uint32_t kWebViewLabelClass = 0x10000188;
// The button texts draw the text their layout gives them; the store link (0x10000187) while the
// test world's store is open.
constexpr std::uint32_t kButtonTextClasses[] = {0x1000001E, 0x1000004B, 0x10000054, 0x10000098,
                                                0x100000B3, 0x100001AA, 0x10000187};
// The item slots show the gallery's slot item from their own value bag: its icon layers, one
// picture of the part fill, on their icon child (a registered class of its own).
constexpr std::uint32_t kItemSlotClasses[] = {0x10000003, 0x10000017, 0x10000075, 0x10000165, 0x10000173};
constexpr DID kGallerySlotItem = 0x79007E90;
constexpr UIElementID kSlotIconChild = 0x100000E4;
constexpr std::uint32_t kSlotIconClass = 0x100000A7;
constexpr PropertyID kSlotBag = 0x100010EF, kSlotBagData = 0x10000421;
constexpr PropertyID kItemIconTop = 0x10000E9C, kItemIconBase = 0x10000F9F;

// The player's stat share texts show the share and its base the player value module names, in
// the stat texts' table ("Stat 0.0%" before the server gives the share; the gated ones "Locked"
// while their gate is shut).
constexpr std::uint32_t kStatShareClasses[] = {0x1000000B, 0x100000D9, 0x100000A6, 0x10000096};
// The entity property text shows the player's name, which the log-on gives, in the value text.
constexpr std::uint32_t kPlayerNameClass = 0x100000A3;
// The mode value shows the scripts' value of its mode, 0 where their call fails, with one decimal.
// Mode 2 has notice flags of its own (0x10000, kGalleryModeValueSlots): the cell hears the item
// notices of the bag slots under them.
constexpr std::uint32_t kModeValueClass = 0x1000017C;
constexpr std::uint32_t kModeValueMode = 2;

// The query texts whose display puts the late answer's text into their template (0x10000031,
// 0x100000B1) or shows it as it comes (0x10000152); each asks for a kind that holds a structure.
constexpr std::uint32_t kTemplateAnswerClasses[] = {0x10000031, 0x100000B1};
constexpr std::uint32_t kTextAnswerClass = 0x10000152;

bool SlotsHold(const std::uint32_t* first, const std::uint32_t* last, std::uint32_t classId)
{
    return std::find(first, last, classId) != last;
}

const std::vector<std::uint32_t> kSlotsDrawnClasses = [] {
    std::vector<std::uint32_t> all(std::begin(kSlotFacedClasses), std::end(kSlotFacedClasses));
    all.insert(all.end(), std::begin(kButtonTextClasses), std::end(kButtonTextClasses));
    all.insert(all.end(), std::begin(kItemSlotClasses), std::end(kItemSlotClasses));
    all.insert(all.end(), std::begin(kStatShareClasses), std::end(kStatShareClasses));
    all.insert(all.end(), {kPlayerNameClass, kModeValueClass});
    return all;
}();

} // namespace

const std::vector<std::uint32_t>& GallerySlotsDrawnClasses()
{
    return kSlotsDrawnClasses;
}

bool GallerySlotsDraw(std::uint32_t classId)
{
    return std::find(kSlotsDrawnClasses.begin(), kSlotsDrawnClasses.end(), classId) != kSlotsDrawnClasses.end();
}

bool GallerySlotsDrawAnswer(std::uint32_t classId)
{
    return classId == kTextAnswerClass ||
           SlotsHold(std::begin(kTemplateAnswerClasses), std::end(kTemplateAnswerClasses), classId);
}

void GiveGallerySlotsParts(ElementDesc& element, std::uint32_t classId)
{
    if (SlotsHold(std::begin(kSlotFacedClasses), std::end(kSlotFacedClasses), classId) ||
        classId == kWebViewLabelClass) {
        auto* face = new SetImageAction();
        face->image = kGalleryFace;
        element.actions.push_back(face);
        return;
    }
    if (SlotsHold(std::begin(kButtonTextClasses), std::end(kButtonTextClasses), classId))
        return SetText(element, u"PRESS");
    if (SlotsHold(std::begin(kItemSlotClasses), std::end(kItemSlotClasses), classId)) {
        element.AddChild(Element(kSlotIconChild, kSlotIconClass, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
        // The bag needs the definitions the test world's data set gives; a page written without
        // them leaves the slot empty.
        PropertyValue bag(kSlotBag);
        bag.MakePayloadUnique();
        PropertyValue data(kSlotBagData);
        if (PropertyCollection* members = bag.GetWritableSubCollection(); members != nullptr && data.SetUInt(kGallerySlotItem)) {
            members->Set(data);
            element.properties.Set(bag);
        }
        return;
    }
    if (SlotsHold(std::begin(kStatShareClasses), std::end(kStatShareClasses), classId)) {
        element.properties.SetEnum(PlayerStatPercentText::kBaseProperty, kPlayerStatBase);
        element.properties.SetEnum(PlayerStatPercentText::kCurrentProperty, kPlayerStatShare);
        return;
    }
    if (classId == kPlayerNameClass) {
        element.properties.SetEnum(EntityPropertyTextElement::kShownProperty, kPlayerNameProperty);
        element.properties.SetBool(EntityPropertyTextElement::kWatchPlayer, true);
        return;
    }
    if (classId == kModeValueClass) return void(element.properties.SetEnum(ModeValueElement::kMode, kModeValueMode));
    // The vital regeneration text shows the player's vital point of its mode: the kind
    // "/vitalpoint" tells.
    if (classId == VitalRegenText::kClassId)
        return void(element.properties.SetEnum(VitalRegenText::kMode, kVitalPointKind));
    if (SlotsHold(std::begin(kTemplateAnswerClasses), std::end(kTemplateAnswerClasses), classId))
        element.properties.SetStringInfo(kQueryTextTemplate, TestWorldTableText(kGalleryTextsKey, kGalleryTemplateToken));
}

std::size_t GallerySlotsCellGameParts(std::uint32_t classId)
{
    return SlotsHold(std::begin(kItemSlotClasses), std::end(kItemSlotClasses), classId) ? 1 : 0;
}

void AddGallerySlotsLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    const auto define = [&](PropertyID id, PropertyType type) {
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    };
    define(PlayerStatPercentText::kBaseProperty, PropertyType::Enum);
    define(PlayerStatPercentText::kCurrentProperty, PropertyType::Enum);
    define(EntityPropertyTextElement::kShownProperty, PropertyType::Enum);
    define(EntityPropertyTextElement::kWatchPlayer, PropertyType::Bool);
    define(ModeValueElement::kMode, PropertyType::Enum);
    define(VitalRegenText::kMode, PropertyType::Enum);
    define(kQueryTextTemplate, PropertyType::StringInfo);
    for (const std::uint32_t classId : {kTemplateAnswerClasses[0], kTemplateAnswerClasses[1], kTextAnswerClass})
        if (const GameUIClassRow* row = FindGameUIClassRow(classId); row != nullptr && row->resultProperty != 0)
            define(row->resultProperty, PropertyType::Struct);
    // The slot item: a data object of the game logic files with its two icon layers.
    define(kSlotBag, PropertyType::Struct);
    define(kSlotBagData, PropertyType::UInt32);
    define(kItemIconTop, PropertyType::UInt32);
    define(kItemIconBase, PropertyType::UInt32);
    PropertyCollection item;
    item.SetUInt(kItemIconTop, kGalleryPartFill);
    item.SetUInt(kItemIconBase, kGalleryPartFill);
    datfiletest::BuildFile itemFile;
    itemFile.id = kGallerySlotItem;
    itemFile.version = dataVersion;
    itemFile.bytes = proptest::WriteDBProperties(kGallerySlotItem, item);
    layout.gameLogicFiles.push_back(std::move(itemFile));
}

} // namespace testworld
