// What the world view handler asks of the entities, the game scripts, the world manager and
// the input layer, and of its two game-layer neighbours (the target cycling list and the
// world-object tooltips). Each has a stand-in with no player and no entities, so the handler
// runs whole, and does nothing, before the program installs its own forms.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/NoticeArguments.h"

class Entity;
class Position;
class UIElement;

// The game layer's ordered list of targets around the player.
class TargetCycleList {
public:
    virtual ~TargetCycleList() = default;
    virtual void BindToPlayer() {}
    virtual InstanceID First() { return kInvalidEntityInstanceID; }
    virtual InstanceID Next() { return kInvalidEntityInstanceID; }
    virtual InstanceID Previous() { return kInvalidEntityInstanceID; }
    // The list's second ordering.
    virtual InstanceID SecondNext() { return kInvalidEntityInstanceID; }
    virtual InstanceID SecondPrevious() { return kInvalidEntityInstanceID; }
    // The list's attacker test (a live object the player may answer, among others bool
    // 0x100010FA set and 0x100014C9 clear).
    virtual bool PassesAttackerTest(InstanceID) { return false; }
};

// The tooltip of an object of the world (kind 3), shown at the pointer for the world view.
class WorldObjectTooltips {
public:
    virtual ~WorldObjectTooltips() = default;
    virtual void ShowHoverTooltip(InstanceID, UIElement*) {}
};

class WorldViewServices {
public:
    virtual ~WorldViewServices() = default;

    // --- Entities -----------------------------------------------------------------------------
    virtual InstanceID LocalPlayer() { return kInvalidEntityInstanceID; }
    // The notice source of an entity and back; null / invalid when it has none.
    virtual Entity* NoticeEntity(InstanceID) { return nullptr; }
    virtual InstanceID IdOfEntity(Entity*) { return kInvalidEntityInstanceID; }
    // The test of GetLiveEntityByInstanceID.
    virtual bool IsLive(InstanceID) { return false; }
    // Every entity of the entity service, and those whose state flags have 0x40 clear or 0x08 set.
    virtual void ListEntities(std::vector<InstanceID>&) {}
    virtual void ListWatchableEntities(std::vector<InstanceID>& out) { ListEntities(out); }
    // The query of the entity's component of type 9.
    virtual bool QueryComponentNine(InstanceID) { return false; }
    // Int property 294 (GetEntityTypeFlags) and the entity's enumerated values.
    virtual std::uint32_t TypeFlags(InstanceID) { return 0; }
    virtual std::uint32_t EntityEnum(InstanceID, std::uint32_t, std::uint32_t fallback) { return fallback; }
    // From the player to the entity; false without either position.
    virtual bool OffsetFromPlayer(InstanceID, Vec3&) { return false; }
    // ComputeObjectDistance between the volumes of the player and the object.
    virtual bool ObjectDistance(InstanceID, float&) { return false; }
    // The game layer's distance from the player; -1 when it cannot be computed.
    virtual float DistanceToPlayer(InstanceID) { return -1.0f; }

    // --- The player's properties ---------------------------------------------------------------
    // With the class fallback; false when absent.
    virtual bool PlayerBool(std::uint32_t, bool&) { return false; }
    virtual bool PlayerFloat(std::uint32_t, float&) { return false; }
    virtual InstanceID PlayerInstance(std::uint32_t) { return kInvalidEntityInstanceID; }
    // The property observer on the player's property, told at once of its present value.
    virtual void WatchPlayerProperty(std::uint32_t) {}
    virtual void StopWatchingProperties() {}

    // --- Game script functions (called with the player or an object first) ----------------------
    virtual bool ScriptAccepts(std::uint32_t, InstanceID, InstanceID) { return false; }
    virtual InstanceID ScriptReturnsId(std::uint32_t, InstanceID) { return kInvalidEntityInstanceID; }
    virtual void CallScript(std::uint32_t, InstanceID, InstanceID) {}
    virtual void CallScriptValues(std::uint32_t, std::int32_t, std::int32_t) {}
    // The assist lookup: the target the given object has chosen itself (invalid when none).
    virtual InstanceID AssistTarget(InstanceID) { return kInvalidEntityInstanceID; }

    // --- World manager, input and element manager ---------------------------------------------
    virtual void AttachPickCallback(class gmWorldPickCallback*) {}
    virtual void DetachPickCallback(class gmWorldPickCallback*) {}
    virtual void SetInputSet(UIElement*, bool) {}
    // The input manager's state flag.
    virtual bool InputStateFlag() { return false; }
    virtual double Now() { return 0.0; }
    virtual float HoverDelay() { return 0.0f; }
    virtual bool IsCurrentScreenShown() { return false; }
    virtual void ClearKeyboardFocus() {}
    virtual void SetPointerShape(UIElement*, std::int32_t, std::int32_t, std::int32_t) {}
    virtual void ResetPointerShape(UIElement*) {}
    // The game UI's world click with an action.
    virtual void WorldClick(std::uint32_t, InstanceID) {}

    // --- Ground targeting ---------------------------------------------------------------------
    // The world position under the pointer within 50.0; false for no hit.
    virtual bool PickGround(Position&) { return false; }
    virtual bool GetPlayerPosition(Position&) { return false; }
    // The game layer's line test from the player.
    virtual bool LineTestFromPlayer(const Position&) { return false; }
    // The client-only marker entity (kind 0x81) from its description; invalid on failure.
    virtual InstanceID CreateMarker(std::uint32_t) { return kInvalidEntityInstanceID; }
    virtual void DestroyMarker(InstanceID) {}
    virtual void PlaceMarker(InstanceID, const Position&) {}
    virtual void HideMarker(InstanceID) {}
    // A script on the marker, its parameters holding property 0x10005248 as a constant of scale.
    virtual void RunMarkerScript(InstanceID, std::uint32_t, float) {}
    virtual void StopMarkerScript(InstanceID, std::uint32_t) {}
    // The caller's ground-target callback.
    virtual void ConfirmGroundTarget(NoticeObject*, const Position&, std::uint32_t) {}
    virtual void CancelGroundTarget(NoticeObject*) {}
    virtual void RetainCallback(NoticeObject*) {}
    virtual void ReleaseCallback(NoticeObject*) {}

    virtual TargetCycleList& Targets();
    virtual WorldObjectTooltips& Tooltips();
};

// Null puts the stand-in back.
void SetWorldViewServices(WorldViewServices* services);
WorldViewServices& GetWorldViewServices();
