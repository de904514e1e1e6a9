/*
 * Implements the work shared by the back ends, plus the silent and the test back end. Captured
 * samples pass through volume, filter and threshold, are encoded, and wait in a locked queue until
 * Capture takes them. Received data goes the other way, through a decoder kept for its speaker and
 * the playback volume, to the back end's Output. Start has to succeed before sound moves in either
 * direction, and Stop discards the queue and the codec states.
 */
#include "platform/voicekit/VoiceKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::voicekit {

DeviceGuid GuidFromName(const std::string& name, DeviceKind kind)
{
    // Two FNV-1a passes with different seeds fill the 16 bytes; the kind is mixed in so a
    // capture and a playback device of one name stay distinct.
    DeviceGuid guid;
    std::uint64_t h[2] = {14695981039346656037ull, 1099511628211ull * 31u};
    for (int pass = 0; pass < 2; ++pass) {
        // Mixed in ahead of the name, so even an empty name gives different GUIDs for the two
        // kinds.
        h[pass] ^= static_cast<std::uint64_t>(kind);
        h[pass] *= 1099511628211ull;
        for (unsigned char c : name) {
            h[pass] ^= c;
            h[pass] *= 1099511628211ull;
        }
        // Stores the low byte first whatever the machine's byte order: pass 1 with i = 2 writes
        // bits 16 to 23 of h[1] to byte 10.
        for (int i = 0; i < 8; ++i)
            guid.bytes[static_cast<std::size_t>(pass * 8 + i)] = static_cast<std::uint8_t>(h[pass] >> (8 * i));
    }
    return guid;
}

// A second call does nothing and returns kOk. If DoStart fails, the kit stays stopped and no
// encoder is made.
int VoiceBackendBase::Start()
{
    if (started_) return kOk;
    const int result = DoStart();
    if (result != kOk) return result;
    encoder_ = std::make_unique<SpeexEncoder>();
    // Set after the encoder exists, because AcceptCapturedFrame checks this flag and then uses
    // encoder_.
    started_ = true;
    return kOk;
}

// Volumes, threshold, filter, callback and the stamp counter survive a stop; a new start carries
// on with them.
void VoiceBackendBase::Stop()
{
    if (!started_) return;
    DoStop();
    started_ = false;
    {
        std::lock_guard<std::mutex> guard(capturedLock_);
        captured_.clear();
    }
    // Each decoder holds its speaker's history, so after a restart every speaker begins with a
    // fresh one.
    decoders_.clear();
    encoder_.reset();
}

void VoiceBackendBase::SetVolume(DeviceKind kind, double volume)
{
    // With the factor held to 0 to 1, a scaled sample cannot leave the 16-bit range in the casts
    // of AcceptCapturedFrame and Play.
    volume = std::clamp(volume, 0.0, 1.0);
    (kind == DeviceKind::Capture ? captureVolume_ : playbackVolume_) = volume;
}

double VoiceBackendBase::Volume(DeviceKind kind) const
{
    return kind == DeviceKind::Capture ? captureVolume_ : playbackVolume_;
}

void VoiceBackendBase::SetCaptureFilter(CaptureFilter filter, void* context)
{
    filter_ = filter;
    filterContext_ = context;
}

void VoiceBackendBase::SetUnpluggedCallback(UnpluggedCallback callback, void* context)
{
    unplugged_ = callback;
    unpluggedContext_ = context;
}

void VoiceBackendBase::ReportUnplugged(DeviceKind kind, const DeviceGuid& guid)
{
    if (unplugged_ != nullptr) unplugged_(unpluggedContext_, kind, guid);
}

std::size_t VoiceBackendBase::PendingCaptureFrames() const
{
    std::lock_guard<std::mutex> guard(capturedLock_);
    return captured_.size();
}

// Changes the caller's samples in place. The level is measured after volume and filter, so both
// affect whether a frame passes the threshold.
void VoiceBackendBase::AcceptCapturedFrame(std::int16_t* samples)
{
    if (!started_) return;
    if (captureVolume_ != 1.0)
        for (int i = 0; i < kSamplesPerFrame; ++i)
            samples[i] = static_cast<std::int16_t>(std::lround(samples[i] * captureVolume_));
    if (filter_ != nullptr) filter_(filterContext_, samples, kSamplesPerFrame);
    int peak = 0;
    // Widened to int before abs, as 32768 does not fit in 16 bits. That peak would give a level
    // just over 1, which the min below cuts to 1.
    for (int i = 0; i < kSamplesPerFrame; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    const double level = std::min(1.0, peak / 32767.0);
    const std::uint16_t stamp = nextStamp_++;
    // Voice activation: frames below the threshold are not sent, but keep the stamps moving
    // so a listener sees the gap.
    if (level < threshold_) return;
    Encoded frame;
    frame.stamp = stamp;
    frame.level = level;
    // Held through the encoding as well as the push, so frames enter the queue in the order they
    // were encoded.
    std::lock_guard<std::mutex> guard(capturedLock_);
    encoder_->Encode(samples, frame.bytes);
    captured_.push_back(std::move(frame));
}

int VoiceBackendBase::Capture(std::uint8_t* dest, std::size_t capacity, std::size_t& written, std::uint16_t& frameStamp,
                              double& level)
{
    written = 0;
    level = 0.0;
    if (!started_) return kNotStarted;
    std::lock_guard<std::mutex> guard(capturedLock_);
    std::size_t taken = 0;
    // Stops at the first frame that does not fit: with room for 50 bytes and three 20-byte frames
    // waiting, two are copied and one stays queued.
    while (taken < captured_.size() && written + captured_[taken].bytes.size() <= capacity) {
        const auto& frame = captured_[taken];
        // The caller gets the first frame's stamp and, below, the loudest level of the batch. The
        // stamp is left untouched when no frame is taken.
        if (taken == 0) frameStamp = frame.stamp;
        std::memcpy(dest + written, frame.bytes.data(), frame.bytes.size());
        written += frame.bytes.size();
        level = std::max(level, frame.level);
        ++taken;
    }
    captured_.erase(captured_.begin(), captured_.begin() + static_cast<std::ptrdiff_t>(taken));
    // kFailed also means that nothing was waiting, or that dest is too small for even one frame.
    return written > 0 ? kOk : kFailed;
}

int VoiceBackendBase::Play(const std::uint8_t* data, std::size_t size, std::uint32_t source, std::uint16_t)
{
    if (!started_) return kNotStarted;
    // Refused before decoding, so data dropped here does not advance the speaker's decoder.
    if (!HasDevice(DeviceKind::Playback) || !playbackRunning_) return kFailed;
    auto& decoder = decoders_[source];
    if (!decoder) decoder = std::make_unique<SpeexDecoder>();
    std::vector<std::int16_t> pcm;
    const int frames = decoder->Decode(data, size, pcm);
    // Data shorter than one frame ends here. A frame that decodes to silence still counts and is
    // played.
    if (frames == 0) return kFailed;
    if (playbackVolume_ != 1.0)
        for (auto& s : pcm)
            s = static_cast<std::int16_t>(std::lround(s * playbackVolume_));
    framesPlayed_ += static_cast<std::uint64_t>(frames);
    Output(source, pcm);
    return kOk;
}

std::vector<ListedDevice> NullVoiceBackend::ListDevices(DeviceKind kind)
{
    if (kind == DeviceKind::Capture) return {};
    // The one device listed, and the only GUID that OpenDevice below accepts.
    return {{GuidFromName("null", kind), "null", static_cast<std::uint32_t>(kind)}};
}

int NullVoiceBackend::OpenDevice(const DeviceGuid& guid, DeviceKind kind)
{
    if (!Started()) return kNotStarted;
    if (kind != DeviceKind::Playback || !(guid == GuidFromName("null", kind))) return kFailed;
    playbackOpen_ = true;
    return kOk;
}

void NullVoiceBackend::CloseDevice(DeviceKind kind)
{
    if (kind == DeviceKind::Playback) playbackOpen_ = false;
}

bool NullVoiceBackend::HasDevice(DeviceKind kind) const
{
    // An open playback device lets Play go on to decode and count frames, though Output discards
    // them.
    return kind == DeviceKind::Playback && playbackOpen_;
}

const DeviceGuid& TestVoiceBackend::CaptureGuid()
{
    static const DeviceGuid g = GuidFromName("test microphone", DeviceKind::Capture);
    return g;
}

const DeviceGuid& TestVoiceBackend::PlaybackGuid()
{
    static const DeviceGuid g = GuidFromName("test speakers", DeviceKind::Playback);
    return g;
}

namespace {
// Maps Capture (1) to 0 and Playback (2) to 1, the index into the two-element device arrays.
std::size_t Slot(DeviceKind kind)
{
    return kind == DeviceKind::Capture ? 0 : 1;
}
} // namespace

TestVoiceBackend::TestVoiceBackend()
{
    // The last value is the DeviceKind number, which marks the device as its kind's default.
    devices_[0].push_back({CaptureGuid(), "test microphone", 1});
    devices_[1].push_back({PlaybackGuid(), "test speakers", 2});
}

std::vector<ListedDevice> TestVoiceBackend::ListDevices(DeviceKind kind)
{
    std::lock_guard<std::mutex> guard(lock_);
    return devices_[Slot(kind)];
}

DeviceGuid TestVoiceBackend::AddDevice(DeviceKind kind, const std::string& name, bool isDefault)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto& list = devices_[Slot(kind)];
    // The old default is cleared before the new device is added, so a listing shows at most one
    // default per kind.
    if (isDefault)
        for (auto& d : list)
            d.defaultKind = 0;
    const DeviceGuid guid = GuidFromName(name, kind);
    list.push_back({guid, name, isDefault ? static_cast<std::uint32_t>(kind) : 0});
    return guid;
}

void TestVoiceBackend::Unplug(DeviceKind kind, const DeviceGuid& guid)
{
    bool wasOpen = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto& list = devices_[Slot(kind)];
        std::erase_if(list, [&](const ListedDevice& d) { return d.guid == guid; });
        const std::size_t slot = Slot(kind);
        if (open_[slot] && openGuid_[slot] == guid) {
            open_[slot] = false;
            openGuid_[slot] = DeviceGuid{};
            wasOpen = true;
        }
    }
    // Called with lock_ released: the callback may call OpenDevice or HasDevice, which take the
    // same non-recursive mutex and would deadlock.
    if (wasOpen) ReportUnplugged(kind, guid);
}

int TestVoiceBackend::OpenDevice(const DeviceGuid& guid, DeviceKind kind)
{
    if (!Started()) return kNotStarted;
    std::lock_guard<std::mutex> guard(lock_);
    const auto& list = devices_[Slot(kind)];
    const bool listed = std::any_of(list.begin(), list.end(), [&](const ListedDevice& d) { return d.guid == guid; });
    const bool refused = std::find(refused_.begin(), refused_.end(), guid) != refused_.end();
    // A refusal leaves a device that was already open as it is and is not counted in opens_.
    if (!listed || refused) return kFailed;
    open_[Slot(kind)] = true;
    openGuid_[Slot(kind)] = guid;
    ++opens_;
    return kOk;
}

void TestVoiceBackend::CloseDevice(DeviceKind kind)
{
    std::lock_guard<std::mutex> guard(lock_);
    open_[Slot(kind)] = false;
    openGuid_[Slot(kind)] = DeviceGuid{};
}

bool TestVoiceBackend::HasDevice(DeviceKind kind) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return open_[Slot(kind)];
}

DeviceGuid TestVoiceBackend::OpenGuid(DeviceKind kind) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return openGuid_[Slot(kind)];
}

int TestVoiceBackend::FeedFrame(const std::int16_t* samples)
{
    if (!Started()) return kNotStarted;
    std::lock_guard<std::mutex> guard(lock_);
    if (!open_[Slot(DeviceKind::Capture)]) return kFailed;
    // Stores a raw copy only; volume, filter and encoder run later, in Think.
    auto& frame = fed_.emplace_back();
    std::memcpy(frame.data(), samples, sizeof(std::int16_t) * kSamplesPerFrame);
    return kOk;
}

void TestVoiceBackend::Think()
{
    std::vector<std::array<std::int16_t, kSamplesPerFrame>> due;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The queue is swapped out under the lock and worked through without it, so a capture
        // filter may call back into this object and feeding is not held up.
        due.swap(fed_);
    }
    for (auto& frame : due)
        AcceptCapturedFrame(frame.data());
}

int TestVoiceBackend::Capture(std::uint8_t* dest, std::size_t capacity, std::size_t& written, std::uint16_t& frameStamp,
                              double& level)
{
    // Handles fed frames first, so a test can feed and then capture without calling Think itself.
    Think();
    return VoiceBackendBase::Capture(dest, capacity, written, frameStamp, level);
}

int TestVoiceBackend::OpenCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return opens_;
}

std::vector<std::int16_t> TestVoiceBackend::Played(std::uint32_t source) const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Uses find so that asking about an unheard speaker gives an empty result and adds no entry.
    auto it = played_.find(source);
    return it == played_.end() ? std::vector<std::int16_t>{} : it->second;
}

void TestVoiceBackend::Output(std::uint32_t source, const std::vector<std::int16_t>& samples)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto& stream = played_[source];
    // Appends, so Played returns all that a speaker's stream has decoded to so far, after the
    // playback volume.
    stream.insert(stream.end(), samples.begin(), samples.end());
}

} // namespace platform::voicekit
