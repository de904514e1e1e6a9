// Notice families: what the generated family code stands on.
//
// A notice family is one listener interface (one `RecvNotice_` handler per notice), one table
// of (event id, flags) pairs in handler order ended by (0, 0), subscription wrappers and one
// fire function per raised notice. All of that is generated from the notice tables and calls
// the helpers below, which subscribe on the global notice source or on one entity's source
// and walk a notice's listeners safely while they subscribe and leave.
//
// Guarantees of the helpers:
//   - a wrapper subscribes only ids of its own family's table (anything else would later call
//     another family's handler with the wrong arguments): a foreign id is refused with false,
//     and asserts in debug builds;
//   - the single-listener flag of a subscription comes from the first table entry with the id;
//   - without a global source (before start-up, after shutdown), or for an entity without
//     notice source, every wrapper and fire function answers false and calls nobody;
//   - a fire function calls the family handler through `NoticeCall` once per listener and
//     answers whether it called anyone; it allocates nothing itself.
// Main thread only, like the whole notice system.
#pragma once

#include <cstdint>

#include "engine/shared/notice/NoticeRegistry.h"

class Entity;

// Base of every family interface. The `Listener` part is virtual, so an object that listens
// to several families has one source table.
class NoticeInterface : public virtual Listener {
public:
    ~NoticeInterface() override = default;
};

// One entry of a family table.
struct NoticeTableEntry {
    std::uint32_t id;
    std::uint32_t flags;
};

inline constexpr std::uint32_t kNoticeFlagBase = 0x1;           // set in every entry
inline constexpr std::uint32_t kNoticeFlagGlobal = 0x2;         // raised on the global source
inline constexpr std::uint32_t kNoticeFlagSingleListener = 0x4; // only one listener per source

// The flags of the first entry of `table` with `eventId`; 0 when the terminating entry comes first.
std::uint32_t LookupNoticeFlags(const NoticeTableEntry* table, std::uint32_t eventId);

// Calls one listener's handler with the arguments a fire function packed.
using NoticeCall = void (*)(NoticeInterface* listener, void* arguments);

// What the generated wrappers and fire functions call.
bool NoticeSubscribe(const NoticeTableEntry* table, std::uint32_t eventId, NoticeInterface* listener);
bool NoticeUnsubscribe(const NoticeTableEntry* table, std::uint32_t eventId, NoticeInterface* listener);
bool NoticeSubscribeToSource(const NoticeTableEntry* table, Entity* source, std::uint32_t eventId,
                             NoticeInterface* listener);
bool NoticeUnsubscribeFromSource(const NoticeTableEntry* table, Entity* source, std::uint32_t eventId,
                                 NoticeInterface* listener);
bool NoticeFireGlobal(std::uint32_t eventId, NoticeCall call, void* arguments);
bool NoticeFireToSource(Entity* source, std::uint32_t eventId, NoticeCall call, void* arguments);

// Calls `call` for every listener of `eventId` on `source`; true when it ran at least once.
bool FireNotice(NoticeSource& source, std::uint32_t eventId, NoticeCall call, void* arguments);
