// What the overhead display handler asks of the entities, the local player, the game scripts
// and the element manager, by InstanceID. The stand-in knows no player and no entity, so a
// handler made before the program installs its own form runs whole and shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/ui/overhead/OverheadLabel.h"
#include "game/client/ui/overhead/OverheadScene.h"

// Hears the property changes of the entities the handler watches.
class Entity;
class UIElement;

class OverheadPropertySink {
public:
    virtual void OnPropertyChanged(InstanceID id, PropertyID property) = 0;

protected:
    ~OverheadPropertySink() = default;
};

class OverheadDisplayServices {
public:
    virtual ~OverheadDisplayServices() = default;

    // --- Entities -------------------------------------------------------------------------------
    virtual InstanceID LocalPlayer() { return kInvalidEntityInstanceID; }
    // The notice source of an entity and back; null / invalid when it has none.
    virtual Entity* NoticeEntity(InstanceID) { return nullptr; }
    virtual InstanceID IdOfEntity(Entity*) { return kInvalidEntityInstanceID; }
    // GetLiveEntityByInstanceID finds it.
    virtual bool IsLive(InstanceID) { return false; }
    virtual void ListEntities(std::vector<InstanceID>&) {}
    // IsEntityUsable; its own root entity (GetRootEntity).
    virtual bool IsUsable(InstanceID) { return false; }
    virtual bool IsOwnRoot(InstanceID) { return false; }
    // Its visual object is present, its physics flag is set.
    virtual bool HasVisual(InstanceID) { return false; }
    virtual bool PhysicsFlag(InstanceID) { return false; }
    // Typed reads of the entity's properties; the fallback for a missing value or another type.
    virtual bool Bool(InstanceID, PropertyID, bool fallback) { return fallback; }
    virtual std::uint32_t Enum(InstanceID, PropertyID, std::uint32_t fallback) { return fallback; }
    virtual std::uint32_t Bits(InstanceID, PropertyID) { return 0; }
    virtual InstanceID Instance(InstanceID, PropertyID) { return kInvalidEntityInstanceID; }
    virtual bool HasValidDataId(InstanceID, PropertyID) { return false; }
    // GetEntityTypeFlags, GetEntityTargetId, ShowsOverheadByType, the relation state id.
    virtual std::uint32_t TypeFlags(InstanceID) { return 0; }
    virtual InstanceID TargetOf(InstanceID) { return kInvalidEntityInstanceID; }
    virtual bool ShowsOverheadByType(InstanceID) { return false; }
    virtual std::uint32_t RelationState(InstanceID) { return 0x1000008A; }
    // The vitals state of the entity; flagged when the state asks for full vitals.
    virtual std::uint32_t VitalsState(InstanceID id, bool& flagged)
    {
        flagged = false;
        return RelationState(id);
    }

    // --- The local player's overhead options (property 0x1000087A, class fallback) -------------
    // False when absent or not a 32-bit bitfield.
    virtual bool PlayerOptions(std::uint32_t&) { return false; }
    // RequestEntityPropertyChange of the options; whether the game component accepted it.
    virtual bool RequestPlayerOptions(std::uint32_t) { return false; }
    // ECM_Game15 notice 0x10000218 (0x1000087A, "", 0x1000, 1).
    virtual void SendOptionsToggled() {}
    // LocalAccountCheck.
    virtual bool LocalAccountCheck() { return false; }

    // --- Game scripts ---------------------------------------------------------------------------
    // 0x01150004: the entity takes an overhead display.
    virtual bool ScriptShowsOverhead(InstanceID) { return false; }
    // 0x00FE002F: the entity's related entity (a pet's owner).
    virtual InstanceID ScriptRelatedEntity(InstanceID) { return kInvalidEntityInstanceID; }
    // 0x019D000B (player, entity): the entity is of the player's fellowship.
    virtual bool ScriptIsFellow(InstanceID, InstanceID) { return false; }
    // 0x01990004: the name, the title and a flag.
    virtual bool ScriptNameAndTitle(InstanceID, std::u16string&, std::u16string&, bool&) { return false; }
    // 0x01990002: the entity's display name.
    virtual bool ScriptDisplayName(InstanceID, std::u16string&) { return false; }
    // 0x01C40001: the two viewer fade diameters; false when it does not set them.
    virtual bool ScriptViewerRanges(float&, float&) { return false; }
    // The string-table text that stands before a marked name (token 0x028EF4A7, table 0x10000065).
    virtual std::u16string NamePrefix() { return {}; }

    // --- Pointer on a plate ---------------------------------------------------------------------
    // The shared entity click handler with the message's first parameter.
    virtual void EntityClick(InstanceID, std::uintptr_t) {}
    // The player's float 0x10001B73; 0 without one or without a player.
    virtual float HoverRange() { return 0.0f; }
    // From the player; -1 when it cannot be computed.
    virtual float DistanceToPlayer(InstanceID) { return -1.0f; }
    // Scripts 0x01150001 (id, out of range), 0x01150002 (1, out of range), 0x01150003 (id).
    virtual void ScriptHoverBegin(InstanceID, bool) {}
    virtual void ScriptHoverRange(bool) {}
    virtual void ScriptHoverEnd(InstanceID) {}
    // The element under the pointer.
    virtual UIElement* HoveredElement() { return nullptr; }

    // --- Property listening -------------------------------------------------------------------
    // The sink hears changes of these properties of the entity until StopWatching.
    virtual void WatchProperties(OverheadPropertySink*, InstanceID, const std::vector<PropertyID>&) {}
    virtual void StopWatching(OverheadPropertySink*, InstanceID) {}
    // Only these properties; the entity's others stay heard.
    virtual void StopWatchingProperties(OverheadPropertySink*, InstanceID, const std::vector<PropertyID>&) {}
    virtual void StopWatchingAll(OverheadPropertySink*) {}

    // --- Texts ---------------------------------------------------------------------------------
    // A client-side bool property of the entity (0x10004FA4 while it shows a chat bubble).
    virtual void SetBool(InstanceID, PropertyID, bool) {}
    // A whole-number property (64-bit, or a 32-bit one widened); false when absent or another type.
    virtual bool Integer(InstanceID, PropertyID, std::int64_t&) { return false; }
    // 0x07690011: the ids of the player's properties whose changes show as gains.
    virtual void ScriptGainProperties(std::vector<PropertyID>&) {}
    // The token of string table 0x10000065 with the amount as "VALUE"; false when it does not
    // resolve. With an item name, that goes in as the item's variable and the amount is its count.
    virtual bool GainText(std::uint32_t /*token*/, std::int64_t /*amount*/, std::u16string& /*out*/) { return false; }
    virtual bool ItemText(std::uint32_t /*token*/, const std::u16string& /*item*/, std::int64_t /*count*/,
                          std::u16string& /*out*/)
    {
        return false;
    }
    // The name (StringInfo property 0x354) of an item a notice names; false without one.
    virtual bool ItemName(const void* /*item*/, std::u16string& /*out*/) { return false; }
    // A text a notice carries, as shown; false when it does not resolve.
    virtual bool NoticeText(const void* /*text*/, std::u16string& /*out*/) { return false; }
    // A ready-made floating text a notice carries; false when it is not one.
    virtual bool NoticeOverheadText(const void* /*object*/, OverheadText& /*out*/) { return false; }
    // The chat filter: whether it is on, and the text through it.
    virtual bool ChatFilterOn() { return false; }
    virtual std::u16string FilterChat(const std::u16string& text) { return text; }

    // --- Frame and element manager --------------------------------------------------------------
    virtual double FrameTime() { return 0.0; }
    // The frame time plus the clock offset.
    virtual double GameTime() { return FrameTime(); }
    virtual OverheadViewerSpot ViewerSpot(InstanceID) { return {}; }
    virtual float MaxOverheadOpacity() { return 1.0f; }
    // The element manager's overlay flag: overhead labels drawn over the world, never hidden
    // behind what stands in front of their entity.
    virtual bool OverheadsOnTop() { return false; }

    virtual OverheadScene& Scene();
};

// Null puts the stand-in back.
void SetOverheadDisplayServices(OverheadDisplayServices* services);
OverheadDisplayServices& GetOverheadDisplayServices();
