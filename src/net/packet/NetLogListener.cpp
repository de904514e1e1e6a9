#include "net/packet/NetLogListener.h"

#include <mutex>

#include "core/thread/Thread.h"

namespace net_log_listener_detail {

constexpr std::uint32_t kChannels[2] = {kNetLogChannelA, kNetLogChannelB};

// Hands a network channel's line to the default channel's outputs, as if the channel had
// no outputs of its own.
class DefaultOutputs final : public LogSink {
public:
    std::int32_t Write(std::int32_t level, std::uint32_t, const char* text) override
    {
        LogSystem* system = LogSystem::Get();
        return system != nullptr ? system->Dispatch(level, kLogChannelDefault, text) : 2;
    }
};

std::mutex gLock;
LogSink* gTarget = nullptr;
// The default outputs stay attached to the network channels while any listener is.
std::uint32_t gListeners = 0;
std::int32_t gDefaultIds[2] = {-1, -1};

LogSink* TakeTarget()
{
    std::lock_guard<std::mutex> guard(gLock);
    if (gTarget != nullptr) gTarget->AddRef();
    return gTarget;
}

} // namespace net_log_listener_detail

NetLogListener::NetLogListener() : m_ownerThread(GetCurrentThreadId()) {}

NetLogListener::~NetLogListener()
{
    Detach();
}

std::int32_t NetLogListener::Write(std::int32_t level, std::uint32_t channel, const char* text)
{
    if (m_ownerThread == 0 || GetCurrentThreadId() == m_ownerThread) return 2;
    LogSink* target = net_log_listener_detail::TakeTarget();
    if (target == nullptr) return 2;
    const std::int32_t written = target->Write(level, channel, text);
    target->Release();
    return written == 1 ? 1 : 2;
}

void NetLogListener::Attach()
{
    using namespace net_log_listener_detail;
    LogSystem* system = LogSystem::Get();
    if (system == nullptr || IsAttached()) return;
    std::lock_guard<std::mutex> guard(gLock);
    if (gListeners++ == 0) {
        auto* defaults = new DefaultOutputs();
        for (int i = 0; i < 2; ++i)
            gDefaultIds[i] = system->AddSink(kChannels[i], defaults);
        defaults->Release();
    }
    for (int i = 0; i < 2; ++i)
        m_sinkIds[i] = system->AddSink(kChannels[i], this);
}

void NetLogListener::Detach()
{
    using namespace net_log_listener_detail;
    if (!IsAttached()) return;
    LogSystem* system = LogSystem::Get();
    std::lock_guard<std::mutex> guard(gLock);
    for (std::int32_t& id : m_sinkIds) {
        if (system != nullptr && id >= 0) system->RemoveSink(id);
        id = -1;
    }
    if (--gListeners == 0) {
        for (std::int32_t& id : gDefaultIds) {
            if (system != nullptr && id >= 0) system->RemoveSink(id);
            id = -1;
        }
    }
}

void NetLogListener::SetProcessTarget(LogSink* target)
{
    using namespace net_log_listener_detail;
    if (target != nullptr) target->AddRef();
    LogSink* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(gLock);
        old = gTarget;
        gTarget = target;
    }
    if (old != nullptr) old->Release();
}
