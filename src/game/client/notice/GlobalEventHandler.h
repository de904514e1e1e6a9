// GlobalEventHandler: the process-wide handler of the server's global events.
//
// It owns the global notice source (through its base): from its construction at start-up
// until its destruction at shutdown, global subscriptions and global notices work. Only one
// exists at a time; the newest one constructed is the current one, and destroying it forgets
// every global subscription in its listeners. Its RecvEvt_ operations, which turn the
// server's global events into log lines and notices, join it with the event messages.
//
// Main thread only.
#pragma once

#include "engine/shared/notice/GlobalNoticeSource.h"

class GlobalEventHandler : public GlobalNoticeSource {
public:
    GlobalEventHandler() noexcept = default;
    ~GlobalEventHandler() override = default;
};

// The current handler without an added reference, or null: use it at once and keep nothing.
GlobalEventHandler* GetGlobalEventHandler() noexcept;
