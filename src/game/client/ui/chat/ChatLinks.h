// Links to world objects and items for the chat input: a link request (from elsewhere in the
// interface) or an element dropped on the input line becomes an entity link when a live
// entity stands behind it, else an item link from its data id. Ids of kind 1 or 5 are never
// linked as entities. The link text is the description's own link, else a property list's
// link, else the default link (the object's id, data id and name). The game's queries go
// through ChatLinkWorld.
#pragma once

#include <cstdint>
#include <string>

#include "engine/shared/stringtable/StringInfo.h"

class PropertyValue;

namespace chatui {

class ChatLinkWorld {
public:
    virtual ~ChatLinkWorld() = default;
    virtual bool IsLiveEntity(std::uint64_t id) = 0;
    // The entity's description data id; 0 when it has none.
    virtual std::uint32_t EntityDescription(std::uint64_t id) = 0;
    virtual std::uint32_t DefaultNameKind(std::uint64_t id) = 0;
    // Names for a name kind; false when the name does not resolve.
    virtual bool EntityName(std::uint64_t id, std::uint32_t kind, StringInfo& out) = 0;
    virtual bool DataName(std::uint32_t dataId, std::uint32_t kind, StringInfo& out) = 0;
    // The description's own link and a property list's link; false when they give none.
    virtual bool DescriptionLink(std::uint64_t, std::uint32_t, const StringInfo&, StringInfo&) { return false; }
    virtual bool PropertyListLink(std::uint64_t, std::uint32_t, const PropertyValue&, const StringInfo&, StringInfo&)
    {
        return false;
    }
};

// Extra link data that is a property object holding a non-empty property list (0x100012C5).
bool CarriesPropertyList(const PropertyValue& extra);

// A valid id whose kind byte (the top byte) is neither 1 nor 5.
bool IsLinkableEntityId(std::uint64_t id);

bool BuildLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId, const PropertyValue& extra,
                   const StringInfo& name, StringInfo& out);
bool EntityLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t kind, StringInfo& out);
bool ItemLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId, const PropertyValue& extra,
                  std::uint32_t kind, StringInfo& out);
// A link request: an entity link for a live, linkable id, else an item link for a valid data
// id; false when nothing is to be inserted.
bool RequestedLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId, const PropertyValue& extra,
                       std::uint32_t kind, StringInfo& out);
// A dropped element with its id and its item data id.
bool DroppedLinkText(ChatLinkWorld& world, std::uint64_t id, std::uint32_t itemDataId, StringInfo& out);

// The game's answers: live entities by id, an entity's description, its name property as its
// name of every kind (an entity's default name kind is 0), and a data object's name from the
// game's item-name script.
ChatLinkWorld& ProgramChatLinkWorld();

// Whether text of that length may join the input without passing its limit (0: no limit).
bool FitsChatInput(std::size_t current, std::size_t added, std::size_t limit);

} // namespace chatui
