// Small operations the game UI classes share: watches of the local player's properties and
// notices, typed reads with clamping, child look-ups and two value-to-state mappings. Each watch
// does nothing without a local player or without an element.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/blocks/base/ComparisonState.h"

class ECM_Game11;
class ECM_Game16;
class ECM_Physics;
class Listener;
class PropertyObserver;
class UIElement_Text;
class WorldEntity;

// What the watches need of the local player: its property listeners and the notice families
// they subscribe on it.
class LocalPlayerWatches {
public:
    virtual ~LocalPlayerWatches() = default;
    virtual bool HasLocalPlayer() { return false; }
    virtual bool IsListening(Listener*, std::uint32_t /*property*/) { return false; }
    virtual void Watch(Listener*, std::uint32_t /*property*/, std::uint32_t /*flags*/) {}
    virtual void Unwatch(Listener*, std::uint32_t /*property*/) {}
    virtual void UnwatchAll(Listener*) {}
    virtual void WatchPhysics(Listener*) {}
    virtual void StopListening(Listener*) {}

    static LocalPlayerWatches& Get();
    // Null restores the defaults, which know no local player.
    static void Set(LocalPlayerWatches* watches);
};

// What the speed texts need of the local player: its physics vector in the entity's own axes.
class LocalPlayerPhysics {
public:
    virtual ~LocalPlayerPhysics() = default;
    // False when there is no local player.
    virtual bool GetLocalPhysicsVector(Vec3& /*out*/) { return false; }

    static LocalPlayerPhysics& Get();
    // Null restores the defaults, which know no local player.
    static void Set(LocalPlayerPhysics* physics);
};

// The program's: the local player entity's physics state, turned into the entity's frame.
class EntityLocalPlayerPhysics final : public LocalPlayerPhysics {
public:
    bool GetLocalPhysicsVector(Vec3& out) override;
};

// The program's: the local player entity's property listeners (a listener that is no property
// observer watches nothing) and its physics notices (the entity-gone notice, for a listener of
// that family).
class EntityLocalPlayerWatches final : public LocalPlayerWatches {
public:
    bool HasLocalPlayer() override;
    bool IsListening(Listener* listener, std::uint32_t property) override;
    void Watch(Listener* listener, std::uint32_t property, std::uint32_t flags) override;
    void Unwatch(Listener* listener, std::uint32_t property) override;
    void UnwatchAll(Listener* listener) override;
    void WatchPhysics(Listener* listener) override;
    void StopListening(Listener* listener) override;
};

namespace gameui {

enum : std::uint32_t {
    kWatchA1 = 0x34E,
    kWatchA2 = 0x10000C8A,
    kWatchA3 = 0x100048FC,
    kWatchB1 = 0x10002A3A,
    kWatchB2 = 0x10002ABA,
    kWatchB3 = 0x10004FDD,
    kWatchPair1 = 0x1000497F,
    kWatchPair2 = 0x1000497E,
    kWatchSingle = 0x10004CAA,
    kWatchWideLevel = 0x10001011,
    kWatchWideBusy = 0x10000C6E,
    kWatchWideState = 0x100005D6,
    kWatchWideTarget = 0x10000B18,
    kRebindProperty = 0x1000390D,
    kTextProperty = 0x100013B9,
    kClampedIntA = 0x10005BB2,
    kClampedIntB = 0x10005BB4,
    kChildDataID = 0x10000D18,
    kMarkedChild = 0x10000929,
    kHiddenChild = 0x1000001C,
    kVectorLengthTable = 0x1000007E,
    kVectorLengthToken = 0x0B372FE9,
    kVectorLengthVariable = 0x00584994,
};

// The three-property watch (skipping properties already listened to), then the physics notices.
void WatchThreeProperties(Listener* listener);
void UnwatchThreeProperties(Listener* listener);
// The same watch of a given entity (an item a list shows): its place, owner and new-item flag,
// then its physics notices; the unwatch drops those three and stops listening to the entity.
// Nothing without the entity or the observer.
void WatchThreeProperties(WorldEntity* entity, PropertyObserver* observer, ECM_Physics* physics);
void UnwatchThreeProperties(WorldEntity* entity, PropertyObserver* observer, Listener* listener);
void WatchSecondThreeProperties(Listener* listener);
// The element's computed id, then 0x1000497F and 0x1000497E, each with flag 1.
void WatchPairWithComputedId(Listener* listener, std::uint32_t computedId);
void WatchSingle(Listener* listener);
// The wide watch's player part, in its order: the physics notices, 0x10001011 (flag 1), then
// 0x10000C6E (flag 1), 0x100005D6 and 0x10000B18 (flag 0). The notice families between them are
// the element's own.
void WatchWideProperties(Listener* listener);
void WatchPhysicsOnly(Listener* listener);
// The player notice watch of a record list: which notices of the further family and of the
// record family (11) the list hears is its own.
struct PlayerNoticeWatch {
    ECM_Game16* further = nullptr;
    std::uint32_t furtherNotice = 0;
    ECM_Game11* records = nullptr;
    std::uint32_t firstRecordNotice = 0;
    std::uint32_t secondRecordNotice = 0;
    PropertyObserver* observer = nullptr;
    ECM_Physics* physics = nullptr;
};
// In its order: the further family's notice, the first record notice, 0x10001011 (flag 1), the
// second record notice, then the player's physics notice (the one the family raises per entity,
// the entity going away). Nothing, and false, without the player or any of the listeners.
bool WatchPlayerNotices(WorldEntity* player, const PlayerNoticeWatch& watch);
// Watches (or stops watching) the stored id when it is not 0.
void WatchStoredId(Listener* listener, std::uint32_t storedId, bool watch);
void StopWatchingAll(Listener* listener);
// Moves the watch of enum property 0x1000390D from its current id to the partner's id. A kept id
// (not 0) is one the element watches for itself: the rebind may hold it but never watches or
// unwatches it.
void RebindEnumProperty(UIElement* element, Listener* listener, std::uint32_t partnerId, std::uint32_t keptId = 0);

StringInfo ReadTextProperty(const UIElement* element);
// Int property 0x10005BB2 or 0x10005BB4; a negative or missing value gives 0.
std::int32_t ReadClampedInt(const UIElement* element, PropertyID id);
// Data id 0x10000D18 of the partner child; the invalid data id when absent.
DID GetChildDataID(const UIElement* child);
void SetChildVisibility(UIElement* element, bool visible);
// Shows or hides a member element when the class has it bound; false without one.
bool ForwardVisibility(UIElement* member, bool visible);
// Marks the row a list keeps for `key` as new and shows its entry's mark (descendant 0x10000929).
// Nothing while the list is inactive or keeps no row for the key; false then. A row is any type
// with an `isNew` flag and its `entry` element.
template <class Rows, class Key>
bool MarkEntry(bool active, Rows& rows, const Key& key)
{
    if (!active) return false;
    auto* row = rows.Find(key);
    if (row == nullptr) return false;
    row->isNew = true;
    SetChildVisibility(row->entry, true);
    return true;
}
// Hides descendant 0x1000001C and reports whether it was there for the owner's callback.
bool HideChildForOwner(UIElement* element);
// Fires notice 0x1000044B with the object word and 0 when the flag is set and there is an object.
bool NoticeOnFlag(bool flag, std::uint32_t objectWord);

// Shows a StringInfo property value as the text child's text, when it renders; any other value,
// or a text whose table or entry is missing, leaves the child as it was.
bool SetTextFromProperty(UIElement_Text* textChild, const PropertyValue& value);
// Shows the length of the local player's physics vector, one decimal, as the text child's text.
// Changes nothing without a local player or a text child.
bool SetVectorLengthText(UIElement_Text* textChild);

// The state of a record of `type` whose kind (a script answer) is `recordKind`; 0 for other types.
std::uint32_t TypeState(std::uint32_t recordKind, std::uint32_t type);

} // namespace gameui
