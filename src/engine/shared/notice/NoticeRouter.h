// NoticeRouter: the narrow seam between the generated notice families and the notice registry.
//
// A notice family is one listener interface (one `RecvNotice_` handler per notice), one table
// of (event id, flags) pairs in handler order ended by (0, 0), subscription wrappers and one
// fire function per raised notice. All of that is generated from the notice tables; what the
// generated code needs from the registry that stores listeners and walks them safely while
// they subscribe and leave is this interface. The registry installs itself at start-up; until
// then, and after it leaves, every wrapper and every fire function answers false and calls
// nobody, which is what they answer when no global notice source exists.
//
// Guarantees of the helpers below:
//   - the flags of a subscription come from the family table: the first entry with the id,
//     else 0 (an id missing from the table subscribes as a multi-listener notice);
//   - a per-source wrapper or fire function given a null entity answers false;
//   - a fire function calls the family handler through `NoticeCall` once per listener the
//     registry hands back, and answers whether it called anyone.
// Main thread only, like the whole notice system.
#pragma once

#include <cstdint>

class Entity;

// Base of every family interface: the identity a listener subscribes with.
class NoticeInterface {
public:
    virtual ~NoticeInterface() = default;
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

class NoticeRouter {
public:
    virtual bool SubscribeGlobal(std::uint32_t eventId, NoticeInterface* listener, bool single) = 0;
    virtual bool UnsubscribeGlobal(std::uint32_t eventId, NoticeInterface* listener, bool single) = 0;
    virtual bool SubscribeToSource(Entity& source, std::uint32_t eventId, NoticeInterface* listener,
                                   bool single) = 0;
    virtual bool UnsubscribeFromSource(Entity& source, std::uint32_t eventId, NoticeInterface* listener,
                                       bool single) = 0;
    // Runs `call` for every listener of `eventId` on that source; true when it ran at least once.
    virtual bool FireGlobal(std::uint32_t eventId, NoticeCall call, void* arguments) = 0;
    virtual bool FireToSource(Entity& source, std::uint32_t eventId, NoticeCall call, void* arguments) = 0;

protected:
    ~NoticeRouter() = default;
};

// The installed registry (not owned; null uninstalls).
void SetNoticeRouter(NoticeRouter* router);
NoticeRouter* GetNoticeRouter();

// What the generated wrappers and fire functions call.
bool NoticeSubscribe(const NoticeTableEntry* table, std::uint32_t eventId, NoticeInterface* listener);
bool NoticeUnsubscribe(const NoticeTableEntry* table, std::uint32_t eventId, NoticeInterface* listener);
bool NoticeSubscribeToSource(const NoticeTableEntry* table, Entity* source, std::uint32_t eventId,
                             NoticeInterface* listener);
bool NoticeUnsubscribeFromSource(const NoticeTableEntry* table, Entity* source, std::uint32_t eventId,
                                 NoticeInterface* listener);
bool NoticeFireGlobal(std::uint32_t eventId, NoticeCall call, void* arguments);
bool NoticeFireToSource(Entity* source, std::uint32_t eventId, NoticeCall call, void* arguments);
