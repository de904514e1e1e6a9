#include "engine/shared/notice/GlobalNoticeSource.h"

#include <algorithm>
#include <vector>

namespace {

// Every live global source, oldest first; the newest is the current one. A source made and
// dropped while an older one stands (a second handler whose creation failed half-way) hands
// the place back to the older one instead of leaving nobody.
std::vector<GlobalNoticeSource*>& LiveGlobalNoticeSources()
{
    static std::vector<GlobalNoticeSource*> live;
    return live;
}

GlobalNoticeSource* g_globalNoticeSource = nullptr;

} // namespace

GlobalNoticeSource::GlobalNoticeSource() noexcept
{
    try {
        LiveGlobalNoticeSources().push_back(this);
    } catch (...) {
        // Out of memory: this one is current but cannot hand the place back later.
    }
    g_globalNoticeSource = this;
}

GlobalNoticeSource::~GlobalNoticeSource()
{
    std::vector<GlobalNoticeSource*>& live = LiveGlobalNoticeSources();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (g_globalNoticeSource == this)
        g_globalNoticeSource = live.empty() ? nullptr : live.back();
}

GlobalNoticeSource* GetGlobalNoticeSource() noexcept
{
    return g_globalNoticeSource;
}
