#include "engine/shared/notice/GlobalNoticeSource.h"

namespace {

GlobalNoticeSource* g_globalNoticeSource = nullptr;

} // namespace

GlobalNoticeSource::GlobalNoticeSource() noexcept
{
    g_globalNoticeSource = this;
}

GlobalNoticeSource::~GlobalNoticeSource()
{
    if (g_globalNoticeSource == this) {
        g_globalNoticeSource = nullptr;
    }
}

GlobalNoticeSource* GetGlobalNoticeSource() noexcept
{
    return g_globalNoticeSource;
}
