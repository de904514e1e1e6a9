/*
 * Turns a world entity or an item into link text for the chat input. Requests and drops first
 * choose between the entity and the item route; each route resolves a name and ends in
 * BuildLinkText, which tries the special link forms before the default one. What depends on the
 * running game is asked through a ChatLinkWorld, and GameLinkWorld answers from live entities,
 * data properties and the item-name script without keeping state of its own.
 */
#include "game/client/ui/chat/ChatLinks.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/PlayerNameLists.h"

namespace chatui {

namespace {
constexpr std::uint32_t kNoData = 0;
// A description that carries this links as the local player's own object, labelled by its 852.
constexpr PropertyID kOwnObjectLink = 0x10001D4B, kDescriptionLabel = 852;
// Extra link data that holds a non-empty list of this links as its property list.
constexpr PropertyID kPropertyList = 0x100012C5;
} // namespace

bool CarriesPropertyList(const PropertyValue& extra)
{
    const PropertyCollection* members = extra.GetSubCollection();
    PropertyValue list;
    std::uint32_t count = 0;
    // The order matters: members may be null, and list must be filled before its size is asked. An
    // absent property, a value with no array size or a count of 0 all mean no property list.
    return members != nullptr && members->Get(kPropertyList, list) && list.GetArraySize(count) && count > 0;
}

// Judges the id alone, not whether anything lives behind it: a top byte of 5 is refused even for a
// live entity, while 2 passes.
bool IsLinkableEntityId(std::uint64_t id)
{
    const std::uint8_t kind = InstanceIDKind(id);
    return id != kInvalidEntityInstanceID && kind != 1 && kind != 5;
}

bool BuildLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId, const PropertyValue& extra,
                   const StringInfo& name, StringInfo& out)
{
    // This form needs both the object and its description, so an invalid id or a data id of 0
    // skips it and can still get one of the later forms.
    if (id != kInvalidEntityInstanceID && dataId != kNoData && world.DescriptionLink(id, dataId, name, out)) return true;
    if (CarriesPropertyList(extra) && world.PropertyListLink(id, dataId, extra, name, out)) return true;
    return display_texts::BuildObjectLinkText(id, dataId, name, out);
}

bool EntityLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t kind, StringInfo& out)
{
    const std::uint32_t description = world.EntityDescription(id);
    if (description == kNoData) return false;
    // Kind 0 asks for the object's default, so it is replaced before the name is looked up.
    if (kind == 0) kind = world.DefaultNameKind(id);
    StringInfo name;
    if (!world.EntityName(id, kind, name)) return false;
    // An entity is no property list: its own link or the default one.
    return BuildLinkText(world, id, description, PropertyValue(), name, out);
}

bool ItemLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId, const PropertyValue& extra,
                  std::uint32_t kind, StringInfo& out)
{
    if (dataId == kNoData) return false;
    StringInfo name;
    if (!world.DataName(dataId, kind, name)) return false;
    return BuildLinkText(world, id, dataId, extra, name, out);
}

bool RequestedLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId, const PropertyValue& extra,
                       std::uint32_t kind, StringInfo& out)
{
    // For a live entity the caller's dataId and extra are ignored, as its own description is used.
    // The result is final: an entity without a description or name gives false and does not fall
    // back to the item link.
    if (IsLinkableEntityId(id) && world.IsLiveEntity(id)) return EntityLinkText(world, id, kind, out);
    return ItemLinkText(world, id, dataId, extra, kind, out);
}

bool DroppedLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t itemDataId, StringInfo& out)
{
    // Stricter than a request: with a top byte of 1 and a valid data id, a request still yields an
    // item link, but a drop yields nothing.
    if (!IsLinkableEntityId(id)) return false;
    if (world.IsLiveEntity(id)) return EntityLinkText(world, id, 0, out);
    return ItemLinkText(world, id, itemDataId, PropertyValue(), 0, out);
}

namespace {

class GameLinkWorld final : public ChatLinkWorld {
public:
    bool IsLiveEntity(std::uint64_t id) override { return GetLiveEntityByInstanceID(id) != nullptr; }
    std::uint32_t EntityDescription(std::uint64_t id) override
    {
        WorldEntity* entity = GetLiveEntityByInstanceID(id);
        return entity != nullptr ? static_cast<std::uint32_t>(entity->GetDataID()) : kNoData;
    }
    std::uint32_t DefaultNameKind(std::uint64_t) override { return 0; }
    bool EntityName(std::uint64_t id, std::uint32_t, StringInfo& out) override
    {
        // The entity is looked up again in each query and no pointer is kept, so one that vanished
        // since the liveness check just gives false.
        WorldEntity* entity = GetLiveEntityByInstanceID(id);
        return entity != nullptr && InqEntityNameProperty(entity, out) && !out.IsEmpty();
    }
    // The game's item-name script, as the item slots ask it, for one item: a link names the
    // kind of thing, not a stack of it.
    bool DataName(std::uint32_t dataId, std::uint32_t, StringInfo& out) override
    {
        out = InvokeScript_010F_0005(static_cast<std::int32_t>(dataId), 1);
        return !out.IsEmpty();
    }
    bool DescriptionLink(std::uint64_t id, std::uint32_t dataId, const StringInfo& name, StringInfo& out) override
    {
        const DBPropertiesRef description(static_cast<DID>(dataId));
        // Without this property the answer is false, and BuildLinkText moves on to the property
        // list or the default form.
        if (!description.Has(kOwnObjectLink)) return false;
        StringInfo label;
        // The name the caller resolved stands in when the description has no label of its own.
        if (!InqDBPropertyStringInfo(static_cast<DID>(dataId), kDescriptionLabel, label)) label = name;
        return MakeItemInstanceLinkText(id, label, out);
    }
    // The item link, carrying the list's members as the item's properties.
    bool PropertyListLink(std::uint64_t id, std::uint32_t dataId, const PropertyValue& extra, const StringInfo& name,
                          StringInfo& out) override
    {
        return display_texts::MakeItemLinkText(id, dataId, extra, name, out);
    }
};

} // namespace

ChatLinkWorld& ProgramChatLinkWorld()
{
    // Made on the first call and shared by all callers until the program ends.
    static GameLinkWorld world;
    return world;
}

bool FitsChatInput(std::size_t current, std::size_t added, std::size_t limit)
{
    // Testing added against limit first keeps the unsigned subtraction from wrapping. With limit
    // 100 and current 90, adding 10 fits (90 <= 90), 11 does not (90 > 89), and 101 stops at the
    // first test.
    return limit == 0 || (added <= limit && current <= limit - added);
}

} // namespace chatui
