#pragma once

// The voice kit: Speex narrowband frames over a capture device and one playback stream per
// speaker. Back ends share one interface so the voice object runs the same with a real
// microphone (OpenAL), with frames fed by a test, or with nothing at all (headless runs).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::voicekit {

inline constexpr int kSampleRate = 8000;
inline constexpr int kSamplesPerFrame = 160;
inline constexpr int kSpeexQuality = 4;
inline constexpr int kMaxListedDevices = 20;

// Results of the kit's calls: 0 done, 3 the kit is not started.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kNotStarted = 3;

enum class DeviceKind : std::uint32_t { Capture = 1, Playback = 2 };

struct DeviceGuid {
    std::array<std::uint8_t, 16> bytes{};
    bool operator==(const DeviceGuid&) const = default;
};

// OpenAL names its devices by text; the GUID the voice object keeps is a hash of that name,
// so the same device keeps its GUID across runs.
DeviceGuid GuidFromName(const std::string& name, DeviceKind kind);

struct ListedDevice {
    DeviceGuid guid;
    std::string name;              // at most 63 bytes, as the listing's fixed field allows
    std::uint32_t defaultKind = 0; // the kind this device is the system default of, else 0
};

// One Speex narrowband stream (quality 4, 160 samples at 8 kHz). States are per stream:
// the decoder keeps history between frames of one speaker.
class SpeexEncoder {
public:
    SpeexEncoder();
    ~SpeexEncoder();
    SpeexEncoder(const SpeexEncoder&) = delete;
    SpeexEncoder& operator=(const SpeexEncoder&) = delete;
    // Appends one encoded frame of kSamplesPerFrame samples to out; returns its length.
    std::size_t Encode(const std::int16_t* samples, std::vector<std::uint8_t>& out);
    int EncodedFrameSize() const { return frameBytes_; }

private:
    void* state_ = nullptr;
    void* bits_ = nullptr;
    int frameBytes_ = 0;
};

class SpeexDecoder {
public:
    SpeexDecoder();
    ~SpeexDecoder();
    SpeexDecoder(const SpeexDecoder&) = delete;
    SpeexDecoder& operator=(const SpeexDecoder&) = delete;
    // Decodes every whole frame in data, appending kSamplesPerFrame samples per frame. Data
    // comes from other players: reading stays within size, and a frame Speex cannot decode
    // becomes silence. Returns the number of frames decoded (silent ones included), capped
    // at maxFrames.
    int Decode(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& out, int maxFrames = 64);

private:
    void* state_ = nullptr;
    void* bits_ = nullptr;
};

// Samples of a captured frame, before encoding; may change them in place.
using CaptureFilter = void (*)(void* context, std::int16_t* samples, int count);
// An open device disappeared; the back end has already let go of it.
using UnpluggedCallback = void (*)(void* context, DeviceKind kind, const DeviceGuid& guid);

class VoiceBackend {
public:
    virtual ~VoiceBackend() = default;
    virtual int Start() = 0;
    virtual void Stop() = 0;
    virtual bool Started() const = 0;
    // Listing works before Start.
    virtual std::vector<ListedDevice> ListDevices(DeviceKind kind) = 0;
    virtual int OpenDevice(const DeviceGuid& guid, DeviceKind kind) = 0;
    virtual void CloseDevice(DeviceKind kind) = 0;
    virtual bool HasDevice(DeviceKind kind) const = 0;
    virtual void SetVolume(DeviceKind kind, double volume) = 0;
    virtual void SetCaptureThreshold(double threshold) = 0;
    virtual void SetCaptureFilter(CaptureFilter filter, void* context) = 0;
    // Moves encoded frames into dest (at most capacity bytes, whole frames only). Returns
    // kOk with written > 0 while captured data waits.
    virtual int Capture(std::uint8_t* dest, std::size_t capacity, std::size_t& written, std::uint16_t& frameStamp,
                        double& level) = 0;
    virtual int Play(const std::uint8_t* data, std::size_t size, std::uint32_t source, std::uint16_t frameStamp) = 0;
    virtual void Think() = 0;
    // Playback of an open device pauses (false) and resumes (true); a paused device drops
    // what it is given.
    virtual void SetPlaybackRunning(bool running) = 0;
    // The delay received voice may build up before the stream catches up, in milliseconds.
    virtual void SetLatencyThreshold(std::uint32_t milliseconds) = 0;
    virtual void SetUnpluggedCallback(UnpluggedCallback callback, void* context) = 0;
};

// Shared work of the back ends: start flag, volumes, threshold, filter, the capture
// encoder and one decoder per speaker.
class VoiceBackendBase : public VoiceBackend {
public:
    int Start() override;
    void Stop() override;
    bool Started() const override { return started_; }
    void SetVolume(DeviceKind kind, double volume) override;
    void SetCaptureThreshold(double threshold) override { threshold_ = threshold; }
    void SetCaptureFilter(CaptureFilter filter, void* context) override;
    int Capture(std::uint8_t* dest, std::size_t capacity, std::size_t& written, std::uint16_t& frameStamp,
                double& level) override;
    int Play(const std::uint8_t* data, std::size_t size, std::uint32_t source, std::uint16_t frameStamp) override;
    void Think() override {}
    void SetPlaybackRunning(bool running) override { playbackRunning_ = running; }
    void SetLatencyThreshold(std::uint32_t milliseconds) override { latency_ = milliseconds; }
    void SetUnpluggedCallback(UnpluggedCallback callback, void* context) override;

    std::size_t PendingCaptureFrames() const;
    std::uint64_t FramesPlayed() const { return framesPlayed_; }
    double Volume(DeviceKind kind) const;
    double CaptureThreshold() const { return threshold_; }
    bool PlaybackRunning() const { return playbackRunning_; }
    std::uint32_t LatencyThreshold() const { return latency_; }

protected:
    // Encodes one frame of raw capture after the filter and the threshold; called by the
    // back end for every kSamplesPerFrame samples it gets from its device.
    void AcceptCapturedFrame(std::int16_t* samples);
    // Hands decoded samples of one speaker to the device.
    virtual void Output(std::uint32_t source, const std::vector<std::int16_t>& samples) = 0;
    virtual int DoStart() { return kOk; }
    virtual void DoStop() {}
    // Tells the voice object that an open device went away.
    void ReportUnplugged(DeviceKind kind, const DeviceGuid& guid);

private:
    struct Encoded {
        std::vector<std::uint8_t> bytes;
        std::uint16_t stamp = 0;
        double level = 0.0;
    };
    std::atomic<bool> started_{false};
    bool playbackRunning_ = true;
    std::uint32_t latency_ = 0;
    UnpluggedCallback unplugged_ = nullptr;
    void* unpluggedContext_ = nullptr;
    // Frames are captured on the device's side and taken on the voice thread.
    mutable std::mutex capturedLock_;
    double captureVolume_ = 1.0;
    double playbackVolume_ = 1.0;
    double threshold_ = 0.0;
    CaptureFilter filter_ = nullptr;
    void* filterContext_ = nullptr;
    std::unique_ptr<SpeexEncoder> encoder_;
    std::map<std::uint32_t, std::unique_ptr<SpeexDecoder>> decoders_;
    std::vector<Encoded> captured_;
    std::uint16_t nextStamp_ = 0;
    std::uint64_t framesPlayed_ = 0;
};

// No devices at all; every start succeeds and playback is dropped after decoding.
class NullVoiceBackend : public VoiceBackendBase {
public:
    std::vector<ListedDevice> ListDevices(DeviceKind kind) override;
    int OpenDevice(const DeviceGuid& guid, DeviceKind kind) override;
    void CloseDevice(DeviceKind kind) override;
    bool HasDevice(DeviceKind kind) const override;

protected:
    void Output(std::uint32_t, const std::vector<std::int16_t>&) override {}

private:
    bool playbackOpen_ = false;
};

// A microphone and speakers to begin with (both the defaults); tests add, refuse and unplug
// devices, feed PCM frames as if a microphone spoke them and read back what each speaker's
// stream decoded to. Feeding and reading may happen on another thread than the voice work.
class TestVoiceBackend : public VoiceBackendBase {
public:
    TestVoiceBackend();
    static const DeviceGuid& CaptureGuid();
    static const DeviceGuid& PlaybackGuid();
    std::vector<ListedDevice> ListDevices(DeviceKind kind) override;
    int OpenDevice(const DeviceGuid& guid, DeviceKind kind) override;
    void CloseDevice(DeviceKind kind) override;
    bool HasDevice(DeviceKind kind) const override;
    // Feeds kSamplesPerFrame samples; returns kNotStarted before Start, kFailed without an
    // open capture device.
    int FeedFrame(const std::int16_t* samples);
    std::vector<std::int16_t> Played(std::uint32_t source) const;

    // Adds a device (the system default of its kind when isDefault; the earlier default
    // then stops being one); returns its GUID.
    DeviceGuid AddDevice(DeviceKind kind, const std::string& name, bool isDefault);
    // Removes a device from the lists; when it was open it closes and the voice object is told.
    void Unplug(DeviceKind kind, const DeviceGuid& guid);
    // Opening this device fails from now on.
    void RefuseOpen(const DeviceGuid& guid) { refused_.push_back(guid); }
    // The GUID of the open device of the kind (zero when none) and how often one was opened.
    DeviceGuid OpenGuid(DeviceKind kind) const;
    int OpenCount() const;
    // Fed frames go through the filter and the encoder here, on the thread that services
    // the kit, as a real device's buffered capture does.
    void Think() override;
    int Capture(std::uint8_t* dest, std::size_t capacity, std::size_t& written, std::uint16_t& frameStamp,
                double& level) override;

protected:
    void Output(std::uint32_t source, const std::vector<std::int16_t>& samples) override;

private:
    mutable std::mutex lock_;
    std::vector<ListedDevice> devices_[2];
    std::vector<DeviceGuid> refused_;
    std::vector<std::array<std::int16_t, kSamplesPerFrame>> fed_;
    bool open_[2] = {false, false};
    DeviceGuid openGuid_[2];
    int opens_ = 0;
    std::map<std::uint32_t, std::vector<std::int16_t>> played_;
};

// OpenAL Soft: alcCaptureOpenDevice (8 kHz, mono, 16-bit) for the microphone and one source
// per speaker on the playback device.
std::unique_ptr<VoiceBackend> MakeOpenAlVoiceBackend();

} // namespace platform::voicekit
