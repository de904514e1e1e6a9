// GlobalNoticeSource: the process-wide notice source, the base of the global event handler.
//
// Global notices are subscribed and fired on the `NoticeSource` embedded here. Constructing
// the handler makes it the current one; destroying it changes the process-wide pointer only
// when it still names this object, and then hands the place to the newest handler still
// alive (none: null), so a second handler made and dropped after start-up never cuts the
// first one's subscriptions off. Destruction tears the source down, which forgets every
// subscription made on it in its listeners. While there is none, global wrappers and global fire
// functions answer false and call nobody.
//
// Main thread only; `GetGlobalNoticeSource` adds no reference: use the result at once.
#pragma once

#include "engine/shared/notice/NoticeRegistry.h"

class GlobalNoticeSource {
public:
    GlobalNoticeSource(const GlobalNoticeSource&) = delete;
    GlobalNoticeSource& operator=(const GlobalNoticeSource&) = delete;

    NoticeSource& GetNoticeSource() noexcept { return m_noticeSource; }

protected:
    GlobalNoticeSource() noexcept;
    virtual ~GlobalNoticeSource();

private:
    NoticeSource m_noticeSource;
};

// The current handler's base, or null before start-up created one and after shutdown.
GlobalNoticeSource* GetGlobalNoticeSource() noexcept;
