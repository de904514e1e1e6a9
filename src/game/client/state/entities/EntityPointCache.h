// EntityPointCache: the named points of world entities that the server sent on request,
// keyed by the entity's InstanceID and the point's 32-bit key.
//
// UI code reads a point with Find; an entity without a record, a missing key or a record
// older than 10 seconds sends a request to the server (the game script that asks for the
// entity's points) and the answer arrives as game notice 0x10000242. Each answer is passed on
// to the local player as notice 0x100000FA. Code that shows an entity marks it watched; every
// 10 seconds records nobody watches and that were last updated 10 or more seconds ago are
// dropped. Ages are on the frame's game time (FrameTimeSeconds).
//
// One instance at a time, named by a process-wide pointer (Get). Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/state/scripts/TriggerClient.h"

class EntityPointCache final : public ECM_Game02, public TriggerClient {
public:
    static constexpr double kMaxAge = 10.0;
    static constexpr double kPurgeInterval = 10.0;
    static constexpr std::uint32_t kRequestScript = 0x01830051;

    // Sends the request for an entity's points (the game script 0x01830051 with the id's two
    // halves); nothing is sent until one is installed.
    using Requester = void (*)(InstanceID id);
    static void SetRequester(Requester requester);
    static bool HasRequester() noexcept;
    // The requester the client installs: runs the request script on the current runtime.
    static void RequestByScript(InstanceID id);

    // Subscribes to 0x10000242 and starts the purge tick; becomes the instance when none is.
    EntityPointCache();
    ~EntityPointCache() override;

    static EntityPointCache* Get() noexcept;
    // False without an instance or a record for id; else Lookup.
    static bool Find(InstanceID id, std::uint32_t key, ScriptEntityPoint& out);

    // Copies the point under key; asks the server again when there is no record, no such point
    // or the record is older than 10 seconds. True when a point was copied.
    bool Lookup(InstanceID id, std::uint32_t key, ScriptEntityPoint& out);
    void Request(InstanceID id);
    void Watch(InstanceID id);
    void Unwatch(InstanceID id);
    // Drops the unwatched records last updated 10 or more seconds ago, oldest first.
    void Purge();

    // A point arrived: the point's id names the entity and its last word is the key.
    void RecvNotice_10000242(NoticeObject* data) override;

    // Whether the subscription to 0x10000242 was made (it needs the global notice source).
    bool IsListening() const noexcept { return m_listening; }
    std::size_t RecordCount() const noexcept { return m_entries.size(); }
    std::size_t RecentCount() const noexcept { return m_recent.size(); }
    // The record's watch count, or -1 without a record.
    std::int32_t WatchCount(InstanceID id) const;

private:
    struct Record {
        double lastUpdate = -1.0;
        std::int32_t watchers = 0;
        std::unordered_map<std::uint32_t, ScriptEntityPoint> points;
    };

    static bool PurgeTick(void*);

    std::unordered_map<InstanceID, Record> m_entries;
    std::list<InstanceID> m_recent; // oldest update first
    bool m_listening = false;
};
