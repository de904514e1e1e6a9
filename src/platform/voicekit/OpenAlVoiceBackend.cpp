/*
 * Runs voice capture and playback through OpenAL. Think moves recorded samples from the capture
 * device to AcceptCapturedFrame in whole frames, and Output queues decoded samples on one AL
 * source per speaker. A device has to be listed before it can be opened, because listing fills the
 * table that turns a GUID back into OpenAL's full device name. AL calls act on the current
 * context, so code that touches sources or buffers first makes the voice context current for a
 * scope.
 */
#include "platform/voicekit/VoiceKit.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cstring>
#include <mutex>

namespace platform::voicekit {

namespace {

// ALC lists are runs of zero-terminated names ended by an empty one.
std::vector<std::string> SplitAlcList(const ALCchar* list)
{
    std::vector<std::string> names;
    // A null list gives no names. For the names "Mic" and "Line" the pointer moves 4 and then 5
    // characters, past each terminator, and stops on the empty name.
    while (list != nullptr && *list != '\0') {
        names.emplace_back(list);
        list += names.back().size() + 1;
    }
    return names;
}

// The voice context made current for the AL calls of a scope, and the one that was current put
// back at its end. OpenAL's current context is one for the process: the sound system's AL
// calls on the main thread would otherwise go on to the voice context. With
// ALC_EXT_thread_local_context the voice context is current for the calling thread alone.
class VoiceContextScope {
public:
    explicit VoiceContextScope(ALCcontext* context) : context_(context)
    {
        if (Functions().present) {
            previous_ = Functions().get();
            Functions().set(context_);
        } else {
            previous_ = alcGetCurrentContext();
            alcMakeContextCurrent(context_);
        }
    }
    ~VoiceContextScope()
    {
        // The voice context itself is never left current: it may be destroyed next.
        ALCcontext* back = previous_ == context_ ? nullptr : previous_;
        // Has to undo the constructor's call with the same pair of functions. A null thread
        // context hands the thread back to the process-wide one.
        if (Functions().present)
            Functions().set(back);
        else
            alcMakeContextCurrent(back);
    }
    VoiceContextScope(const VoiceContextScope&) = delete;
    VoiceContextScope& operator=(const VoiceContextScope&) = delete;

private:
    struct ThreadContextFunctions {
        bool present = false;
        PFNALCSETTHREADCONTEXTPROC set = nullptr;
        PFNALCGETTHREADCONTEXTPROC get = nullptr;
    };
    // Looked up once, on first use, so a scope's constructor and destructor take the same branch.
    static const ThreadContextFunctions& Functions()
    {
        static const ThreadContextFunctions functions = [] {
            ThreadContextFunctions f;
            if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") != ALC_TRUE) return f;
            f.set = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
            f.get = reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
            f.present = f.set != nullptr && f.get != nullptr;
            return f;
        }();
        return functions;
    }

    ALCcontext* context_;
    ALCcontext* previous_ = nullptr;
};

// Outside OpenDevice and CloseDevice, playback_ and context_ are either both set or both null.
// Only names_ is behind a lock; the device handles and sources_ are not, so the calls that use
// them must not overlap.
class OpenAlVoiceBackend final : public VoiceBackendBase {
public:
    // Closes the devices itself, since the base destructor can no longer reach this class's
    // overrides. After a Stop both calls find nothing left to close.
    ~OpenAlVoiceBackend() override
    {
        CloseDevice(DeviceKind::Capture);
        CloseDevice(DeviceKind::Playback);
    }

    std::vector<ListedDevice> ListDevices(DeviceKind kind) override
    {
        const bool capture = kind == DeviceKind::Capture;
        const bool all = !capture && alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
        const ALCenum listEnum = capture ? ALC_CAPTURE_DEVICE_SPECIFIER
                                 : all   ? ALC_ALL_DEVICES_SPECIFIER
                                         : ALC_DEVICE_SPECIFIER;
        // Has to come from the same family as listEnum: the default is found by comparing text,
        // and the two playback lists can name one device differently.
        const ALCenum defaultEnum = capture ? ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER
                                    : all   ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER
                                            : ALC_DEFAULT_DEVICE_SPECIFIER;
        const ALCchar* defaultName = alcGetString(nullptr, defaultEnum);
        std::vector<ListedDevice> devices;
        for (auto& name : SplitAlcList(alcGetString(nullptr, listEnum))) {
            // A device past the limit gets no entry in names_ from this listing either, so it
            // cannot be opened through it.
            if (devices.size() == kMaxListedDevices) break;
            ListedDevice d;
            // Hashes the whole name, not the cut one, so two devices that differ only after 63
            // bytes keep separate GUIDs.
            d.guid = GuidFromName(name, kind);
            d.name = name.substr(0, 63);
            d.defaultKind = defaultName != nullptr && name == defaultName ? static_cast<std::uint32_t>(kind) : 0;
            // The listing keeps a short name; opening needs the whole specifier.
            std::lock_guard<std::mutex> guard(namesLock_);
            names_[d.guid.bytes] = name;
            devices.push_back(std::move(d));
        }
        return devices;
    }

    int OpenDevice(const DeviceGuid& guid, DeviceKind kind) override
    {
        if (!Started()) return kNotStarted;
        std::string specifier;
        {
            // The name is copied out and the lock released before the device opens, so a slow open
            // does not hold up a listing.
            std::lock_guard<std::mutex> guard(namesLock_);
            auto it = names_.find(guid.bytes);
            if (it == names_.end()) return kFailed;
            specifier = it->second;
        }
        // Comes after the lookup: an unknown GUID leaves the open device alone, while a failed
        // open further down leaves none of this kind.
        CloseDevice(kind);
        if (kind == DeviceKind::Capture) {
            // The last argument is the buffer size in samples: 8000 at 8000 Hz hold one second, or
            // 50 frames, between two calls of Think.
            capture_ = alcCaptureOpenDevice(specifier.c_str(), kSampleRate, AL_FORMAT_MONO16, kSampleRate);
            if (capture_ == nullptr) return kFailed;
            alcCaptureStart(capture_);
            captureGuid_ = guid;
            return kOk;
        }
        playback_ = alcOpenDevice(specifier.c_str());
        if (playback_ == nullptr) return kFailed;
        context_ = alcCreateContext(playback_, nullptr);
        if (context_ == nullptr) {
            CloseDevice(DeviceKind::Playback);
            return kFailed;
        }
        playbackGuid_ = guid;
        // canPause_ and paused_ must be set before PausePlayback below, which returns early when
        // pausing is not possible or the state already matches.
        canPause_ = alcIsExtensionPresent(playback_, "ALC_SOFT_pause_device") == ALC_TRUE &&
                    alcGetProcAddress(playback_, "alcDevicePauseSOFT") != nullptr &&
                    alcGetProcAddress(playback_, "alcDeviceResumeSOFT") != nullptr;
        paused_ = false;
        lastOutput_ = std::chrono::steady_clock::now();
        // Nothing plays until someone speaks (with voice switched off, never).
        PausePlayback(true);
        return kOk;
    }

    void CloseDevice(DeviceKind kind) override
    {
        if (kind == DeviceKind::Capture) {
            if (capture_ != nullptr) {
                alcCaptureStop(capture_);
                alcCaptureCloseDevice(capture_);
                capture_ = nullptr;
            }
            return;
        }
        if (context_ != nullptr) {
            {
                // The inner block ends the scope before alcDestroyContext, because a context must
                // not be current when it is destroyed.
                VoiceContextScope scope(context_);
                for (auto& [source, id] : sources_) {
                    // Stopping marks all queued buffers as processed, so DropPlayedBuffers can
                    // then unqueue and delete the whole queue.
                    alSourceStop(id);
                    DropPlayedBuffers(id);
                    alDeleteSources(1, &id);
                }
            }
            sources_.clear();
            alcDestroyContext(context_);
            context_ = nullptr;
        }
        if (playback_ != nullptr) {
            // A paused device closes as it is.
            alcCloseDevice(playback_);
            playback_ = nullptr;
        }
        canPause_ = false;
        paused_ = false;
    }

    bool HasDevice(DeviceKind kind) const override
    {
        // Playback counts as open by its context, since Output cannot work with the device alone.
        return kind == DeviceKind::Capture ? capture_ != nullptr : context_ != nullptr;
    }

    void Think() override
    {
        // A device that went away (unplugged) is closed and reported, once.
        if (capture_ != nullptr && !Connected(capture_)) {
            // Closed before the report, so the callback finds the slot free and may open another
            // device. The GUID member outlives the close and still names the lost one.
            CloseDevice(DeviceKind::Capture);
            ReportUnplugged(DeviceKind::Capture, captureGuid_);
        }
        if (playback_ != nullptr && !Connected(playback_)) {
            CloseDevice(DeviceKind::Playback);
            ReportUnplugged(DeviceKind::Playback, playbackGuid_);
        }
        if (capture_ != nullptr) {
            ALCint waiting = 0;
            alcGetIntegerv(capture_, ALC_CAPTURE_SAMPLES, 1, &waiting);
            // Only whole frames are taken: with 400 samples waiting, two frames go out and 80
            // samples stay in the device's buffer for a later call.
            while (waiting >= kSamplesPerFrame) {
                std::int16_t frame[kSamplesPerFrame];
                alcCaptureSamples(capture_, frame, kSamplesPerFrame);
                AcceptCapturedFrame(frame);
                waiting -= kSamplesPerFrame;
            }
        }
        // Output clears a source only when its speaker is heard again; this frees the buffers of
        // those who have gone quiet.
        if (context_ != nullptr && !sources_.empty()) {
            VoiceContextScope scope(context_);
            for (auto& [source, id] : sources_)
                DropPlayedBuffers(id);
        }
        if (context_ != nullptr && !paused_ && std::chrono::steady_clock::now() - lastOutput_ >= kIdleBeforePause)
            PausePlayback(true);
    }

protected:
    void DoStop() override
    {
        CloseDevice(DeviceKind::Capture);
        CloseDevice(DeviceKind::Playback);
    }

    void Output(std::uint32_t source, const std::vector<std::int16_t>& samples) override
    {
        if (context_ == nullptr || samples.empty()) return;
        lastOutput_ = std::chrono::steady_clock::now();
        // Resumes a device that was paused for idleness, or the queued samples would not be heard.
        PausePlayback(false);
        VoiceContextScope scope(context_);
        ALuint& id = sources_[source];
        // The map gives a new speaker the value 0, which OpenAL does not use for a source, so it
        // marks one still to be made.
        if (id == 0) alGenSources(1, &id);
        // Has to come before alSourcePlay. A source that ran dry restarts at the head of its queue
        // and would repeat old speech if played buffers were still there.
        DropPlayedBuffers(id);
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // OpenAL copies the samples, so the vector may go once this returns. A single frame of 160
        // samples is 320 bytes.
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), kSampleRate);
        alSourceQueueBuffers(id, 1, &buffer);
        ALint state = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &state);
        // Covers both a new source and one that stopped because its queue ran out.
        if (state != AL_PLAYING) alSourcePlay(id);
    }

private:
    // Without the extension a loss cannot be seen, so the device counts as connected; so it does
    // if the query leaves the value untouched.
    static bool Connected(ALCdevice* device)
    {
        if (alcIsExtensionPresent(device, "ALC_EXT_disconnect") != ALC_TRUE) return true;
        ALCint connected = 1;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        return connected != 0;
    }

    // The voice context must be current. Only processed buffers may be unqueued, and a buffer can
    // be deleted only once it is off the queue.
    static void DropPlayedBuffers(ALuint id)
    {
        ALint done = 0;
        alGetSourcei(id, AL_BUFFERS_PROCESSED, &done);
        while (done-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(id, 1, &buffer);
            alDeleteBuffers(1, &buffer);
        }
    }

    // Pauses (OpenAL Soft's ALC_SOFT_pause_device) or resumes the playback device; both
    // calls were there when it opened.
    void PausePlayback(bool pause)
    {
        if (!canPause_ || playback_ == nullptr || pause == paused_) return;
        if (pause)
            reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(playback_, "alcDevicePauseSOFT"))(playback_);
        else
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(playback_, "alcDeviceResumeSOFT"))(playback_);
        paused_ = pause;
    }

    // Nobody has spoken for this long: everything queued has played out, and the playback
    // device pauses, so its mixer stops waking the processor until the next voice arrives.
    static constexpr std::chrono::seconds kIdleBeforePause{2};

    ALCdevice* capture_ = nullptr;
    ALCdevice* playback_ = nullptr;
    bool canPause_ = false;
    bool paused_ = false;
    std::chrono::steady_clock::time_point lastOutput_{};
    ALCcontext* context_ = nullptr;
    // Speaker to AL source. The sources belong to context_, so the map is emptied whenever the
    // context goes.
    std::map<std::uint32_t, ALuint> sources_;
    DeviceGuid captureGuid_;
    DeviceGuid playbackGuid_;
    // Listings run on the main thread and the voice thread.
    std::mutex namesLock_;
    // Entries are added and never removed, so a GUID from an earlier listing can still be looked
    // up.
    std::map<std::array<std::uint8_t, 16>, std::string> names_;
};

} // namespace

std::unique_ptr<VoiceBackend> MakeOpenAlVoiceBackend()
{
    return std::make_unique<OpenAlVoiceBackend>();
}

} // namespace platform::voicekit
