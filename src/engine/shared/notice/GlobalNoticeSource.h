// GlobalNoticeSource: the process-wide notice source, the base of the global event handler.
//
// Global notices are subscribed and fired on the `NoticeSource` embedded here. Constructing
// the handler makes it the current one; destroying it clears the process-wide pointer (only
// when it still names this object) and then tears the source down, which forgets every
// global subscription in its listeners. While there is none, global wrappers and global fire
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
