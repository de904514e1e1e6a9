// Small operations that game panels of several families share: how an element starts hearing the
// local player (or waits for the login when there is none yet), the drag source and drop test of
// record and entity icons, and a few null-safe reads. The notices a caller waits on are its own,
// so the caller names them; each helper only decides when and on whom they are subscribed.
//
// Every function takes null elements and a missing player: it then does nothing and answers
// false, 0 or the invalid id. They hold no state except the record-icon script seam. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class Entity;
class UIElement;
class WorldEntity;

struct ElementWatchIds {
    static constexpr PropertyID kDragKind = 0x10000320, kDragDataId = 0x10000C1E, kDraggedEntity = 0x100013BF;
    static constexpr std::uint32_t kEntityDragKind = 2;
    static constexpr std::uint32_t kDragChild = 0x10004047;
    static constexpr PropertyID kDraggable = 1607, kPlayerNoticeFlag = 0x10001713;
    static constexpr std::uint32_t kRecordIconSoundKey = 118;
    static constexpr std::uint32_t kItemSlotClass = 0x10000081;
    // The visual states a watch that stops passes through.
    static constexpr std::uint32_t kUnwatchedState = 0, kIdleState = 11;
};

// The local player's physics notices go to the listener; false (nothing subscribed) without a player.
bool WatchPlayerPhysics(ECM_Physics* listener);

// What an element hears while it waits for the player: one ECM_Game08 and three ECM_Game04 notices.
struct PlayerWaitNotices {
    ECM_Game08* game08 = nullptr;
    std::uint32_t game08Id = 0;
    ECM_Game04* game04 = nullptr;
    std::uint32_t game04Ids[3] = {};
};
// With a local player its physics notices; without one the login and the waiting notices. True
// when the player was watched.
bool WatchPlayerOrSession(ECM_Physics* physics, ECM_Session* session, const PlayerWaitNotices& waiting);
// The plain form: physics or the login alike, and then, in both cases, the caller's one further
// notice.
bool WatchPlayerOrSessionThen(ECM_Physics* physics, ECM_Session* session, const std::function<void()>& alsoSubscribe);

// The player's physics notices, three notices of one family on it (the caller subscribes them on
// the source it is handed) and one ECM_Game02 notice on it; answers the local player's bool
// 0x10001713 (false without a local player) for the element's flag.
bool WatchPlayerNotices(WorldEntity* player, ECM_Physics* physics, const std::function<void(Entity*)>& familyNotices,
                        ECM_Game02* game02, std::uint32_t game02Id);

// Stores the flag; with a local player the listener's ECM_Game07 notice on it comes or goes with
// the flag, without one the login is awaited; a cleared flag leaves the element in state 0, then 11.
void SetWatching(bool& watching, bool flag, UIElement* element, ECM_Game07* listener, ECM_Session* session);

// Copies the element's drag kind and DataID to its drag child (0x10004047), which becomes the
// draggable one. False without the element, the child or both values.
bool DragSourceCopy(UIElement* element);
// A stored DataID other than the invalid one.
bool HasRecordData(const DataID& stored);
// Drop test of entity targets: a dragged element of drag kind 2 that holds an entity id.
bool AcceptsEntityDrag(const UIElement* dragged);
// False without a local player; else whether its bool property is off (a missing one counts as off).
bool IsPlayerFlagOff(PropertyID property);
// The item id of the panel element's item slot child (class 0x10000081), else the invalid id.
InstanceID GetSlotItemId(UIElement* panel);

// A valid DataID with the draggable flag (1607) set runs the record script for it and plays
// the UI sound keyed 118. True when it ran.
bool ActivateRecordIcon(UIElement* element, const DataID& did);
// The record script that ActivateRecordIcon runs; null (the default) runs none. Answers the previous one.
using RecordIconScript = void (*)(DID record);
RecordIconScript SetRecordIconScript(RecordIconScript script);
// Whether a source other than the built-in one is installed (for the port registry).
bool HasRecordIconScript();
