/*
 * Routes each log line to the sinks of its channel, or to the default channel's sinks when it has
 * none of its own. A printf-style call is formatted first; Dispatch then picks the sinks under a
 * shared lock and writes to them after letting the lock go. Registrations change the channel map
 * under the exclusive lock and publish the disabled channels as an unchanging snapshot, which
 * callers read without a lock. g_logSystem holds the process-wide system and g_disabledChannels
 * the snapshot tested at the call sites; Create and CreateEmpty fill both, and Destroy clears both
 * before it gives up its reference.
 */
#include "core/log/LogSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "core/container/HashMap.h"
#include "core/log/LogFileSink.h"
#include "platform/crt/Format.h"

namespace logsystem_detail {

// One channel: its id and chain link first (the HashMap node layout), then its sinks in
// two parallel arrays.
struct LogChannel {
    std::uint32_t key = 0;
    LogChannel* next = nullptr;
    bool enabled = true;
    // Holds one reference per entry; sinks[i] belongs to ids[i], so both arrays must grow and
    // shrink together.
    std::vector<LogSink*> sinks;
    std::vector<std::int32_t> ids;
};

// A published table of disabled channels with the sorted ids it was built from (to tell
// whether a change of channels changed the set). A snapshot never changes once published;
// replaced ones are kept until the LogSystem goes, because a writer may still be reading one.
struct DisabledSnapshot : DisabledChannelTable {
    // Owns the slots that the base's pointer refers to. A copied snapshot would still point into
    // the original's storage, so snapshots are handled by pointer only.
    std::vector<std::uint64_t> storage;
    std::vector<std::uint32_t> ids;

    explicit DisabledSnapshot(std::vector<std::uint32_t> sortedIds) : ids(std::move(sortedIds))
    {
        // The table is kept at most half full, so a probe meets an empty slot. Four ids fit in 8
        // slots; five need 10, so the size doubles to 16 and the mask becomes 15.
        std::uint32_t size = 8;
        while (size < 2 * ids.size())
            size *= 2;
        storage.assign(size, 0);
        mask = size - 1;
        count = static_cast<std::uint32_t>(ids.size());
        for (std::uint32_t id : ids) {
            // Linear probing from the same start slot and with the same step as Contains,
            // otherwise a stored id would not be found again.
            std::uint32_t i = Slot(id) & mask;
            while (storage[i] != 0)
                i = (i + 1) & mask;
            // Bit 32 keeps channel 0 apart from an empty slot: it is stored as 0x100000000, not 0.
            storage[i] = std::uint64_t{id} | (std::uint64_t{1} << 32);
        }
        slots = storage.data();
    }
};

// The standard-error stand-in for the debugger output.
class StderrLogSink final : public LogSink {
public:
    std::int32_t Write(std::int32_t, std::uint32_t, const char* text) override
    {
        std::fputs(text, stderr);
        return 1;
    }

protected:
    ~StderrLogSink() override = default;
};

// Owns one reference to the process-wide system, which Destroy takes over with its exchange.
std::atomic<LogSystem*> g_logSystem{nullptr};
// Points into a snapshot owned by the process-wide system, so it has to be cleared before that
// system is released.
std::atomic<const DisabledChannelTable*> g_disabledChannels{nullptr};

// Set while this thread holds the registration lock, so that a report written from a fault
// inside a registration does not wait for itself.
thread_local bool t_holdsRegistrationLock = false;

// Sinks of one line, each with a reference of the writer's own.
class SinkBatch {
public:
    SinkBatch() = default;
    SinkBatch(const SinkBatch&) = delete;
    SinkBatch& operator=(const SinkBatch&) = delete;
    ~SinkBatch()
    {
        for (std::size_t i = 0; i < m_count; ++i)
            At(i)->Release();
    }

    // Meant for one call per batch, with the registration lock held so that no sink goes away
    // before its AddRef. Up to 8 sinks use the inline array without an allocation; with 9 or more,
    // all of them go into the vector, because At reads from one place or the other and not from a
    // mix.
    void Take(const std::vector<LogSink*>& sinks)
    {
        // Reserving first means no push_back below has to allocate after a reference was already
        // taken.
        if (sinks.size() > kInline) m_overflow.reserve(sinks.size());
        for (LogSink* sink : sinks) {
            sink->AddRef();
            if (sinks.size() > kInline)
                m_overflow.push_back(sink);
            else
                m_inline[m_count] = sink;
            ++m_count;
        }
    }
    std::size_t Count() const { return m_count; }
    LogSink* At(std::size_t i) const { return m_overflow.empty() ? m_inline[i] : m_overflow[i]; }

private:
    static constexpr std::size_t kInline = 8;
    LogSink* m_inline[kInline] = {};
    std::vector<LogSink*> m_overflow;
    std::size_t m_count = 0;
};

} // namespace logsystem_detail

using logsystem_detail::DisabledSnapshot;
using logsystem_detail::g_logSystem;
using logsystem_detail::LogChannel;
using logsystem_detail::t_holdsRegistrationLock;

struct LogSystem::Impl {
    mutable std::shared_mutex lock;
    HashMap<LogChannel> channels{11};
    // Lives inside Impl but is linked into the map like the others, so it must never be deleted on
    // its own.
    LogChannel defaultChannel;
    // Incremented before use, so it starts at 10 to hand out 11 first.
    std::int32_t sinkIdCounter = kLogFirstSinkId - 1;
    // The system's own reference, separate from the one an attachment holds: detaching the sink
    // from its channel leaves it available to GetFileSink.
    LogSink* fileSink = nullptr;
    LogSink* debugSink = nullptr;
    std::atomic<const DisabledSnapshot*> disabled{nullptr};
    // Snapshots replaced by newer ones, changed under the exclusive lock and freed in the
    // destructor of LogSystem.
    std::vector<const DisabledSnapshot*> retired;
    // Guarded by the lock; tells PublishDisabled whether to update the global table as well.
    bool processWide = false;

    // Registration lock guard: exclusive, and marks the thread as holding it.
    class Exclusive {
    public:
        explicit Exclusive(Impl& impl) : m_impl(impl)
        {
            // The flag is set only once the lock is held and cleared before it is given up, so it
            // never claims a lock the thread does not have. The lock is not recursive: a method
            // holding this guard must not call another that takes it.
            m_impl.lock.lock();
            t_holdsRegistrationLock = true;
        }
        ~Exclusive()
        {
            t_holdsRegistrationLock = false;
            m_impl.lock.unlock();
        }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;

    private:
        Impl& m_impl;
    };

    // Needs the exclusive lock. The enabled argument counts only for a new channel; an existing
    // one keeps its state. Returns null when memory runs out.
    LogChannel* FindOrCreate(std::uint32_t id, bool enabled)
    {
        LogChannel* channel = channels.FindNode(id);
        if (channel != nullptr) return channel;
        channel = new (std::nothrow) LogChannel;
        if (channel == nullptr) return nullptr;
        channel->key = id;
        channel->enabled = enabled;
        channels.InsertNode(channel);
        return channel;
    }

    // Expects the sinks to be detached already, since it releases none. The pointer is dead
    // afterwards unless it is the default channel, which stays in the map even when empty.
    void DestroyChannel(LogChannel* channel)
    {
        if (channel == &defaultChannel) return;
        channels.Remove(channel->key);
        delete channel;
    }

    static void ReleaseAll(LogChannel& channel)
    {
        // Each entry leaves both arrays before its sink is released, last attached first, so the
        // channel never lists a sink it no longer owns.
        while (!channel.sinks.empty()) {
            LogSink* sink = channel.sinks.back();
            channel.sinks.pop_back();
            channel.ids.pop_back();
            sink->Release();
        }
    }

    // Called with the exclusive lock held after any change of enabled flags or channels.
    // Only a change of the disabled set makes a new snapshot, so attaching and detaching
    // sinks over a long run retires nothing.
    void PublishDisabled()
    {
        std::vector<std::uint32_t> ids;
        for (auto it = channels.Begin(); it != channels.End(); ++it) {
            if (!it->enabled) ids.push_back(it->key);
        }
        // Sorted so that equal sets compare equal whatever order the map yields them in.
        std::sort(ids.begin(), ids.end());
        const DisabledSnapshot* current = disabled.load(std::memory_order_relaxed);
        // Disabling the same channel twice ends here the second time. The very first call has no
        // current snapshot and goes on even with an empty set.
        if (current != nullptr && current->ids == ids) return;
        auto* snapshot = new (std::nothrow) DisabledSnapshot(std::move(ids));
        if (snapshot == nullptr) return;
        // The old snapshot is set aside and not deleted, because a reader may have loaded its
        // pointer just before the exchange.
        const DisabledSnapshot* old = disabled.exchange(snapshot, std::memory_order_acq_rel);
        if (old != nullptr) retired.push_back(old);
        if (processWide) logsystem_detail::g_disabledChannels.store(snapshot, std::memory_order_release);
    }

    // Makes this the system whose disabled channels the call sites test (or stops it being
    // so), under the registration lock so a publication in between is not overwritten.
    void SetProcessWide(bool on)
    {
        Exclusive guard(*this);
        processWide = on;
        logsystem_detail::g_disabledChannels.store(on ? disabled.load(std::memory_order_relaxed) : nullptr,
                                                   std::memory_order_release);
    }

    // Uses the caller's fixed id and leaves the counter alone. It takes no lock, which suits the
    // constructor, where no other thread knows the system yet.
    void AttachShared(LogSink* sink, std::int32_t id)
    {
        sink->AddRef();
        defaultChannel.sinks.push_back(sink);
        defaultChannel.ids.push_back(id);
    }
};

LogSystem::LogSystem(bool withSharedSinks, bool nameOnly) : m_impl(new Impl)
{
    // The key has to be set before the insertion, as the map finds the channel by it.
    m_impl->defaultChannel.key = kLogChannelDefault;
    m_impl->defaultChannel.enabled = true;
    m_impl->channels.InsertNode(&m_impl->defaultChannel);
    if (withSharedSinks) {
        // The reference from new stays with fileSink; AttachShared adds a second one for the
        // channel.
        m_impl->fileSink = new TimestampedLogFileSink(LogFileSink::AutomaticName{}, nameOnly);
        m_impl->debugSink = new logsystem_detail::StderrLogSink;
        m_impl->AttachShared(m_impl->fileSink, kLogSinkIdFile);
        m_impl->AttachShared(m_impl->debugSink, kLogSinkIdDebugOutput);
    }
    // Publishes an empty set for this system alone, as processWide is still false.
    m_impl->PublishDisabled();
}

LogSystem::~LogSystem()
{
    // The channels are collected and unlinked before any is deleted, since each one carries the
    // link to the next.
    std::vector<LogChannel*> all;
    for (auto it = m_impl->channels.Begin(); it != m_impl->channels.End(); ++it)
        all.push_back(&*it);
    m_impl->channels.UnlinkAll();
    for (LogChannel* channel : all) {
        Impl::ReleaseAll(*channel);
        if (channel != &m_impl->defaultChannel) delete channel;
    }
    if (m_impl->fileSink != nullptr) m_impl->fileSink->Release();
    if (m_impl->debugSink != nullptr) m_impl->debugSink->Release();
    delete m_impl->disabled.load();
    for (const DisabledSnapshot* snapshot : m_impl->retired)
        delete snapshot;
    delete m_impl;
}

void LogSystem::Create(bool nameOnly)
{
    // Leaving early also avoids building a second system, whose file sink would try to delete the
    // program log.
    if (g_logSystem.load(std::memory_order_acquire) != nullptr) return;
    auto* system = new LogSystem(true, nameOnly);
    LogSystem* expected = nullptr;
    // Of two threads creating at once, one wins the exchange and the other drops its own system,
    // so no lock is needed here.
    if (!g_logSystem.compare_exchange_strong(expected, system, std::memory_order_acq_rel)) {
        system->Release();
        return;
    }
    // Done after the exchange, so only the winner publishes its table. Until then the call sites
    // see a null table and IsChannelDisabled decides.
    system->m_impl->SetProcessWide(true);
}

void LogSystem::CreateEmpty()
{
    if (g_logSystem.load(std::memory_order_acquire) != nullptr) return;
    // Without shared sinks the nameOnly argument has no effect.
    auto* system = new LogSystem(false, true);
    LogSystem* expected = nullptr;
    if (!g_logSystem.compare_exchange_strong(expected, system, std::memory_order_acq_rel)) {
        system->Release();
        return;
    }
    system->m_impl->SetProcessWide(true);
}

void LogSystem::Destroy()
{
    // The exchange hands the reference to a single caller; a second Destroy finds null and does
    // nothing.
    LogSystem* system = g_logSystem.exchange(nullptr, std::memory_order_acq_rel);
    if (system == nullptr) return;
    // The global table is cleared first, because the snapshot it points to is freed with the
    // system.
    system->m_impl->SetProcessWide(false);
    system->Release();
}

LogSystem* LogSystem::Get()
{
    return g_logSystem.load(std::memory_order_acquire);
}

// A sink may be attached several times, even to one channel; each attachment gets its own id and
// its own reference. A disabled channel stays disabled when a sink is added.
std::int32_t LogSystem::AddSink(std::uint32_t channelId, LogSink* sink)
{
    if (sink == nullptr) return 0;
    Impl::Exclusive guard(*m_impl);
    LogChannel* channel = m_impl->FindOrCreate(channelId, true);
    if (channel == nullptr) return 0;
    // Taken only after the channel exists, so a failed call uses up no id.
    const std::int32_t id = ++m_impl->sinkIdCounter;
    sink->AddRef();
    channel->sinks.push_back(sink);
    channel->ids.push_back(id);
    m_impl->PublishDisabled();
    return id;
}

bool LogSystem::RemoveSink(std::int32_t sinkId)
{
    LogSink* released = nullptr;
    {
        Impl::Exclusive guard(*m_impl);
        // Ids are not indexed, so each channel is searched until the id turns up; an unknown id
        // changes nothing.
        for (auto it = m_impl->channels.Begin(); it != m_impl->channels.End(); ++it) {
            LogChannel& channel = *it;
            auto pos = std::find(channel.ids.begin(), channel.ids.end(), sinkId);
            if (pos == channel.ids.end()) continue;
            const auto index = pos - channel.ids.begin();
            released = channel.sinks[static_cast<std::size_t>(index)];
            channel.sinks.erase(channel.sinks.begin() + index);
            channel.ids.erase(pos);
            // This may delete the channel, after which both the reference and the iterator are
            // dead; hence the break below.
            if (channel.sinks.empty()) m_impl->DestroyChannel(&channel);
            // The channel that vanished may have been a disabled one, which changes the set.
            m_impl->PublishDisabled();
            break;
        }
    }
    // Released outside the lock: a sink's destructor may log.
    if (released == nullptr) return false;
    released->Release();
    return true;
}

std::int32_t LogSystem::RemoveChannel(std::uint32_t channelId)
{
    std::vector<LogSink*> released;
    {
        Impl::Exclusive guard(*m_impl);
        LogChannel* channel = m_impl->channels.FindNode(channelId);
        if (channel == nullptr) return 0;
        // The channel's references move into this list without AddRef, in reverse order: sinks A,
        // B, C are released as C, B, A and the result is 3.
        released.assign(channel->sinks.rbegin(), channel->sinks.rend());
        channel->sinks.clear();
        channel->ids.clear();
        m_impl->DestroyChannel(channel);
        m_impl->PublishDisabled();
    }
    for (LogSink* sink : released)
        sink->Release();
    return static_cast<std::int32_t>(released.size());
}

bool LogSystem::DisableChannel(std::uint32_t channelId)
{
    Impl::Exclusive guard(*m_impl);
    // An unknown channel gets an entry without sinks, because the disabled set is built from the
    // map.
    LogChannel* channel = m_impl->FindOrCreate(channelId, false);
    if (channel != nullptr) {
        channel->enabled = false;
        m_impl->PublishDisabled();
    }
    return true;
}

bool LogSystem::EnableChannel(std::uint32_t channelId)
{
    Impl::Exclusive guard(*m_impl);
    LogChannel* channel = m_impl->channels.FindNode(channelId);
    if (channel == nullptr) return false;
    // A channel that exists only because it was disabled stays in the map without sinks, so its
    // lines now go to the default channel's sinks.
    channel->enabled = true;
    m_impl->PublishDisabled();
    return true;
}

LogSink* LogSystem::GetFileSink()
{
    Impl::Exclusive guard(*m_impl);
    // A sink created here is attached to no channel; it receives lines only once the caller adds
    // it to one.
    if (m_impl->fileSink == nullptr) m_impl->fileSink = new TimestampedLogFileSink(LogFileSink::AutomaticName{}, false);
    m_impl->fileSink->AddRef();
    return m_impl->fileSink;
}

LogSink* LogSystem::GetDebugOutputSink()
{
    Impl::Exclusive guard(*m_impl);
    if (m_impl->debugSink == nullptr) m_impl->debugSink = new logsystem_detail::StderrLogSink;
    m_impl->debugSink->AddRef();
    return m_impl->debugSink;
}

bool LogSystem::IsChannelDisabled(std::uint32_t channel) const noexcept
{
    // Needs no lock because a loaded snapshot lives as long as the system. The acquire pairs with
    // the release in PublishDisabled, so the table's contents are visible along with its pointer.
    const DisabledSnapshot* snapshot = m_impl->disabled.load(std::memory_order_acquire);
    return snapshot != nullptr && snapshot->count != 0 && snapshot->Contains(channel);
}

std::int32_t LogSystem::Dispatch(std::int32_t level, std::uint32_t channelId, const char* text)
{
    if (text == nullptr) text = "";
    // Declared outside the locked block so that its references are released after the lock is
    // gone; a last release may run a sink's destructor.
    logsystem_detail::SinkBatch batch;
    {
        std::shared_lock<std::shared_mutex> guard(m_impl->lock, std::defer_lock);
        if (!t_holdsRegistrationLock) guard.lock();
        const LogChannel* channel = m_impl->channels.FindNode(channelId);
        // The disabled state is tested again under the lock, since texts from ReportDiagnostic
        // arrive here without an earlier test.
        if (channel != nullptr && !channel->enabled) return 1;
        if (channel != nullptr && !channel->sinks.empty())
            batch.Take(channel->sinks);
        else
            batch.Take(m_impl->defaultChannel.sinks);
    }
    if (batch.Count() == 0) return 2;

    // Every line ends with exactly one newline.
    const std::size_t length = std::strlen(text);
    char stackLine[2048];
    std::vector<char> heapLine;
    const char* line = text;
    // A text that already ends in a newline is passed on without a copy.
    if (length == 0 || text[length - 1] != '\n') {
        char* target = stackLine;
        // Two extra bytes hold the newline and the terminator: 2,046 characters still fit on the
        // stack, 2,047 go to the heap.
        if (length + 2 > sizeof stackLine) {
            heapLine.resize(length + 2);
            target = heapLine.data();
        }
        std::memcpy(target, text, length);
        target[length] = '\n';
        target[length + 1] = '\0';
        line = target;
    }

    // Starts as "no sink received it". A 1 raises it to 1, a 0 makes it 0 for good, and other
    // values are ignored: results 1, 0, 1 give 0. A failing sink does not keep the line from the
    // rest.
    std::int32_t result = 2;
    for (std::size_t i = 0; i < batch.Count(); ++i) {
        // No registration lock is held here, so a slow sink does not hold up registrations.
        const std::int32_t written = batch.At(i)->Write(level, channelId, line);
        if ((written == 0 || written == 1) && result != 0) result = written;
    }
    return result;
}

bool LogSystem::HasChannel(std::uint32_t channel) const
{
    std::shared_lock<std::shared_mutex> guard(m_impl->lock);
    return m_impl->channels.FindNode(channel) != nullptr;
}

std::int32_t LogSystem::GetSinkCount(std::uint32_t channel) const
{
    std::shared_lock<std::shared_mutex> guard(m_impl->lock);
    const LogChannel* found = m_impl->channels.FindNode(channel);
    // An unknown channel and one without sinks both give 0; HasChannel tells them apart.
    return found == nullptr ? 0 : static_cast<std::int32_t>(found->sinks.size());
}

std::int32_t LogSystem::GetChannelCount() const
{
    std::shared_lock<std::shared_mutex> guard(m_impl->lock);
    return static_cast<std::int32_t>(m_impl->channels.Count());
}

// --- Free entry points ------------------------------------------------------------------

std::int32_t LogAddSink(std::uint32_t channel, LogSink* sink)
{
    LogSystem* system = LogSystem::Get();
    return system == nullptr ? 0 : system->AddSink(channel, sink);
}

bool LogRemoveSink(std::int32_t sinkId)
{
    LogSystem* system = LogSystem::Get();
    return system != nullptr && system->RemoveSink(sinkId);
}

std::int32_t LogRemoveChannel(std::uint32_t channel)
{
    LogSystem* system = LogSystem::Get();
    return system == nullptr ? 0 : system->RemoveChannel(channel);
}

bool LogDisableChannel(std::uint32_t channel)
{
    LogSystem* system = LogSystem::Get();
    return system != nullptr && system->DisableChannel(channel);
}

bool LogEnableChannel(std::uint32_t channel)
{
    LogSystem* system = LogSystem::Get();
    return system != nullptr && system->EnableChannel(channel);
}

LogSink* LogGetFileSink()
{
    LogSystem* system = LogSystem::Get();
    return system == nullptr ? nullptr : system->GetFileSink();
}

LogSink* LogGetDebugOutputSink()
{
    LogSystem* system = LogSystem::Get();
    return system == nullptr ? nullptr : system->GetDebugOutputSink();
}

namespace logsystem_detail {

void FormatAndDispatch(LogSystem* system, std::int32_t level, std::uint32_t channel, const char* format, va_list args)
{
    if (format == nullptr) format = "";
    char stackText[4096];
    va_list first;
    // Formatting uses up an argument list, so each of the two passes works on its own copy and
    // args stays with the caller to end.
    va_copy(first, args);
    // One byte is held back for the terminator, so n is at most 4,095 and the write below stays
    // inside the buffer. A negative result leads to the second pass.
    const int n = platform::MsFormat(stackText, sizeof stackText - 1, format, first);
    va_end(first);
    if (n >= 0) {
        stackText[n] = '\0';
        system->Dispatch(level, channel, stackText);
        return;
    }
    // Too long for the stack, or not printable narrow: the string formatter takes its
    // heap (and wide) detour, so the whole line is written.
    RefString text;
    va_list second;
    va_copy(second, args);
    text.FormatV(format, second);
    va_end(second);
    system->Dispatch(level, channel, text.CStr());
}

} // namespace logsystem_detail

void LogPrintfV(const LogCategory& category, const char* format, va_list args)
{
    LogSystem* system = LogSystem::Get();
    // Needed here because this entry point has no inline test at the call site.
    if (system == nullptr || system->IsChannelDisabled(category.channel)) return;
    logsystem_detail::FormatAndDispatch(system, category.level, category.channel, format, args);
}

namespace logsystem_detail {

void LogPrintfChecked(const LogCategory& category, const char* format, ...)
{
    LogSystem* system = LogSystem::Get();
    // Tested again although the call site did so, because the channel or the system may have
    // changed in between.
    if (system == nullptr || system->IsChannelDisabled(category.channel)) return;
    va_list args;
    va_start(args, format);
    logsystem_detail::FormatAndDispatch(system, category.level, category.channel, format, args);
    va_end(args);
}

void LogPrintfChannelChecked(std::int32_t level, std::uint32_t channel, const char* format, ...)
{
    LogSystem* system = LogSystem::Get();
    if (system == nullptr || system->IsChannelDisabled(channel)) return;
    va_list args;
    va_start(args, format);
    logsystem_detail::FormatAndDispatch(system, level, channel, format, args);
    va_end(args);
}

} // namespace logsystem_detail

std::int32_t ReportDiagnostic(std::int32_t level, std::uint32_t channel, const char* text)
{
    LogSystem* system = LogSystem::Get();
    // The text is not treated as a format, so a percent sign in it is written as it stands.
    return system == nullptr ? 0 : system->Dispatch(level, channel, text);
}
