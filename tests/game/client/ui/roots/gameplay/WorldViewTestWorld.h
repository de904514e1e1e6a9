// A world of fake entities for the world view tests: each with its offset from the player, its
// type flags, whether it is live and what the scripts answer about it; every call the handler
// makes is recorded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/position/Position.h"
#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"

namespace worldview_test {

// Tests give their objects other ids; this one is answered from the player fields even when it is
// absent from the objects map.
inline constexpr InstanceID kViewPlayer = 0x0200000000000001ull;
// Type flags that fit every next/previous action of the wide set.
inline constexpr std::uint32_t kWideFlags = 0x1F;

// The defaults make a valid candidate, so a test only changes what it wants to fail. Offset and
// flags must stay the first two members, because tests fill them by position.
struct FakeObject {
    Vec3 offset;
    std::uint32_t flags = kWideFlags;
    bool live = true;
    bool scriptAccepts = true;
    // Enumerated property 0x100005D6: 4 lets objects of all four low flags take the wide set.
    std::uint32_t mode = 4;
};

// One recorded script call. CallScriptValues stores plain integers in the two id fields.
struct ScriptCall {
    std::uint32_t function;
    InstanceID first;
    InstanceID second;
    bool operator==(const ScriptCall&) const = default;
};

// Returns whatever the test has set: First and Next do not advance through anything, so a test
// changes next itself between steps.
class FakeTargets final : public TargetCycleList {
public:
    InstanceID First() override { return first; }
    InstanceID Next() override { return next; }
    bool PassesAttackerTest(InstanceID id) override { return attackers.count(id) != 0; }
    InstanceID first = 0, next = 0;
    std::set<InstanceID> attackers;
    int binds = 0;
    void BindToPlayer() override { ++binds; }
};

// Answers queries from public fields and records effects in others. A test fills the maps and
// flags, runs the code under test, then reads calls, clicks, confirmed or the counters. Nothing
// here checks the order of calls, so a test that cares about it has to look at the recorded lists.
class FakeWorldView : public WorldViewServices {
public:
    InstanceID LocalPlayer() override { return player; }
    Entity* NoticeEntity(InstanceID id) override
    {
        // No entity for id 0, for an id that was never placed, or for the player while playerMade
        // is false.
        if (id == 0 || (id != player && objects.count(id) == 0) || (id == player && !playerMade)) return nullptr;
        // A made-up address that serves only as an identity and must never be dereferenced. It
        // uses the low 16 bits of the id, so id 7 becomes 0x1070; ids that are to be told apart by
        // entity need different low 16 bits.
        return reinterpret_cast<Entity*>(static_cast<std::uintptr_t>(0x1000 + (id & 0xFFFF) * 16));
    }
    InstanceID IdOfEntity(Entity* entity) override
    {
        // The address cannot be turned back into a full id, so each object's address is worked out
        // again and compared. The player comes last because it need not be in the map.
        for (const auto& [id, object] : objects)
            if (NoticeEntity(id) == entity) return id;
        return NoticeEntity(player) == entity ? player : 0;
    }
    bool IsLive(InstanceID id) override
    {
        const auto it = objects.find(id);
        // The player counts as live whenever its id is not 0, even before its entity is made;
        // other ids need an entry that is marked live.
        return id == player ? player != 0 : it != objects.end() && it->second.live;
    }
    void ListEntities(std::vector<InstanceID>& out) override
    {
        // Appends in ascending id order without clearing the list. Dead objects are included, and
        // so is the player if it was placed, so the caller has to filter.
        for (const auto& entry : objects) out.push_back(entry.first);
    }
    // The count check comes first because indexing a map with an unknown id would add a default
    // object to the world.
    std::uint32_t TypeFlags(InstanceID id) override { return objects.count(id) ? objects[id].flags : 0; }
    std::uint32_t EntityEnum(InstanceID id, std::uint32_t, std::uint32_t fallback) override
    {
        // The property number is ignored: every enumerated property of an object reads as its
        // mode.
        return objects.count(id) ? objects[id].mode : fallback;
    }
    bool OffsetFromPlayer(InstanceID id, Vec3& out) override
    {
        // An unknown id leaves out untouched. The player too has no offset unless a test places
        // it.
        if (objects.count(id) == 0) return false;
        out = objects[id].offset;
        return true;
    }
    bool ObjectDistance(InstanceID id, float& out) override
    {
        Vec3 offset;
        if (!OffsetFromPlayer(id, offset)) return false;
        // The full length including height: an offset of (3, 0, 4) gives 5, not 3.
        out = offset.Length();
        return true;
    }
    float DistanceToPlayer(InstanceID id) override
    {
        float distance = -1.0f;
        // A negative distance stands for an unknown object, as no real length can be below zero.
        return ObjectDistance(id, distance) ? distance : -1.0f;
    }
    bool PlayerBool(std::uint32_t property, bool& out) override
    {
        // A property missing from the map returns false and leaves out alone, which differs from
        // one stored as false: that returns true.
        const auto it = bools.find(property);
        if (it == bools.end()) return false;
        out = it->second;
        return true;
    }
    bool PlayerFloat(std::uint32_t property, float& out) override
    {
        const auto it = floats.find(property);
        if (it == floats.end()) return false;
        out = it->second;
        return true;
    }
    bool ScriptAccepts(std::uint32_t function, InstanceID first, InstanceID second) override
    {
        // Recorded before the answer is worked out, so refused questions are counted too.
        asked.push_back({function, first, second});
        // This function's answer depends on the world alone, so it is given before any object is
        // looked up.
        if (function == 0x09A5000E) return longRange;
        // Function 0x01150001 names the object under test first, the others name it second. An id
        // that was not placed is refused.
        const auto it = objects.find(function == 0x01150001 ? first : second);
        return it != objects.end() && it->second.scriptAccepts;
    }
    // One answer for every function and id; a test sets nearest beforehand.
    InstanceID ScriptReturnsId(std::uint32_t, InstanceID) override { return nearest; }
    InstanceID AssistTarget(InstanceID object) override
    {
        const auto it = ownTargets.find(object);
        return it == ownTargets.end() ? 0 : it->second;
    }
    void CallScript(std::uint32_t function, InstanceID first, InstanceID second) override
    {
        calls.push_back({function, first, second});
    }
    void CallScriptValues(std::uint32_t function, std::int32_t first, std::int32_t second) override
    {
        // A negative value is sign-extended when widened, so -1 is recorded with all bits set.
        calls.push_back({function, static_cast<InstanceID>(first), static_cast<InstanceID>(second)});
    }
    double Now() override { return now; }
    // Together with now, which moves only when a test changes it, this makes hover timing exact:
    // half a second has passed once now has grown by 0.5.
    float HoverDelay() override { return 0.5f; }
    bool IsCurrentScreenShown() override { return true; }
    void WorldClick(std::uint32_t action, InstanceID id) override { clicks.emplace_back(action, id); }
    // Attaching and detaching share one counter, so it is back at 0 when every attach had its
    // detach.
    void AttachPickCallback(gmWorldPickCallback*) override { ++attached; }
    void DetachPickCallback(gmWorldPickCallback*) override { --attached; }

    bool PickGround(Position& out) override
    {
        // Written even when the pick fails. Ground starts invalid, so picking fails until a test
        // sets it.
        out = ground;
        return ground.IsValid();
    }
    bool GetPlayerPosition(Position& out) override
    {
        out = playerPosition;
        return true;
    }
    bool LineTestFromPlayer(const Position&) override { return lineClear; }
    InstanceID CreateMarker(std::uint32_t description) override
    {
        // Counts attempts, including those that markerFails turns into a 0. A successful id
        // carries the description in its low bits, so description 5 gives 0x8100000000000005.
        ++markersMade;
        return markerFails ? 0 : 0x8100000000000000ull | description;
    }
    void DestroyMarker(InstanceID) override { ++markersDestroyed; }
    void PlaceMarker(InstanceID, const Position& at) override
    {
        // One shown flag and one place serve all markers, whichever id is passed.
        markerShown = true;
        markerAt = at;
    }
    void HideMarker(InstanceID) override { markerShown = false; }
    // A set, so starting a script twice leaves one entry and a single stop removes it.
    void RunMarkerScript(InstanceID, std::uint32_t script, float) override { running.insert(script); }
    void StopMarkerScript(InstanceID, std::uint32_t script) override { running.erase(script); }
    void ConfirmGroundTarget(NoticeObject*, const Position& at, std::uint32_t state) override
    {
        confirmed.emplace_back(at, state);
    }
    void CancelGroundTarget(NoticeObject*) override { ++cancelled; }
    // Retains and releases must balance: anything but 0 at the end of a test means that a callback
    // is still held or was released too often.
    void RetainCallback(NoticeObject*) override { ++retained; }
    void ReleaseCallback(NoticeObject*) override { --retained; }
    TargetCycleList& Targets() override { return targets; }

    // The id last selected through script 0x01D60001, or -1 when none was.
    InstanceID LastSelected() const
    {
        // Searches from the newest call backwards, so earlier selections do not matter; the
        // selected id is the second argument.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->function == 0x01D60001) return it->second;
        // Not 0, because selecting 0 is a call a test may need to tell apart from no selection at
        // all.
        return ~InstanceID{0};
    }

    InstanceID player = kViewPlayer;
    // False while the player's id is known but its entity not yet made.
    bool playerMade = true;
    std::map<InstanceID, FakeObject> objects;
    std::map<std::uint32_t, bool> bools;
    std::map<std::uint32_t, float> floats;
    bool longRange = false;
    InstanceID nearest = 0;
    // Each object's own target, as the game layer reads it.
    std::map<InstanceID, InstanceID> ownTargets;
    double now = 0.0;
    std::vector<ScriptCall> asked, calls;
    std::vector<std::pair<std::uint32_t, InstanceID>> clicks;
    int attached = 0;

    Position ground{InvalidPosition}, playerPosition{InvalidPosition}, markerAt{InvalidPosition};
    bool lineClear = true, markerFails = false, markerShown = false;
    int markersMade = 0, markersDestroyed = 0, cancelled = 0, retained = 0;
    std::set<std::uint32_t> running;
    std::vector<std::pair<Position, std::uint32_t>> confirmed;
    FakeTargets targets;
};

// An outside position of block (0x20, 0x30) with the given offset.
inline Position OutsideAt(float x, float y, float z)
{
    // Only the origin of the frame is set; its other members keep what Position starts with.
    Position p;
    p.region = 1;
    p.blockX = 0x20;
    p.blockY = 0x30;
    p.cell = CellOutside;
    p.frame.origin = Vec3(x, y, z);
    return p;
}

} // namespace worldview_test
