/*
 * Runs voice chat: it captures the microphone into packets, plays received ones, and looks after
 * devices, settings and the level meter. WorkCycle does the audio work, on the voice thread after
 * StartThread, otherwise inside PerFrame. Setting changes go through Post to Apply, which runs on
 * the voice thread when there is one. Packets cross between the threads in m_inbound and
 * m_outbound, and PerFrame empties the latter. Each side has its own device lists, m_mainLists and
 * m_voiceLists. Static callbacks and queued calls find the object through g_instance, and
 * StartThread refuses until initialization is complete.
 */
#include "game/client/voice/MorvaneVoice.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <strings.h>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace voice {

namespace vk = platform::voicekit;

namespace {

constexpr std::uint32_t kLogChannelVoice = 0x0D732587;
constexpr std::uint32_t kStringTableVoice = 5;
constexpr std::uint32_t kFailureToken = 0x0171C422;
constexpr std::uint32_t kFailureReasonVariable = 0x6C92;
constexpr std::uint32_t kReasonNoTransmitter = 0x014949F2;
constexpr std::uint32_t kReasonStartup = 0x0D45A840;
constexpr std::uint32_t kReasonCodec = 0x025B6253;
// The least room in bytes offered to each capture call; the two bytes added to it elsewhere hold
// the packet's frame stamp.
constexpr std::size_t kCaptureRoom = 1000;

// Set by the constructor and cleared at the end of the destructor. Calls that arrive outside that
// span find null and do nothing.
std::atomic<MorvaneVoice*> g_instance{nullptr};
// The reason token of the last failed Init (0: none); process-wide, shown to the player.
std::atomic<std::uint32_t> g_failureReason{0};
// Limits the message on entering the world to once per process. SetVoiceEnabled does not consult
// it and explains the failure at each attempt to switch voice on.
std::atomic<bool> g_failureShown{false};
// Set while a refresh the voice thread asked for runs on the main thread, so re-registering
// the device variables does not choose a device again.
std::atomic<bool> g_refreshing{false};
// Listings run on both threads; the kit's listing is not safe to run twice at once.
std::mutex g_listingLock;

// Index into the arrays kept per device kind: lists, chosen index, open device and reselect flag.
// RegisterDeviceVariables writes the same 0 and 1 by hand.
std::size_t Slot(vk::DeviceKind kind)
{
    return kind == vk::DeviceKind::Capture ? 0 : 1;
}

// Real time in milliseconds for pacing the kit, independent of the clock handed to the
// constructor.
std::uint64_t TickMs()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Post carries a 32-bit integer argument, so a float travels as its bits: 0.5 goes as 0x3F000000
// and BitsFloat restores it in Apply.
std::uint32_t FloatBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

float BitsFloat(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// RegisterVariables picks these by position, and OnVariableChanged compares against the same names
// written out, so a change here has to be made in both.
const char* const kVariableNames[] = {"Voice.HandsFree", "Voice.VoiceVolume", "Voice.MicVolume",
                                      "Voice.MicCaptureThreshold", "Voice.NetworkLatencyThresh"};
const char* const kDevicePlayback = "Voice.DevicePlayback";
const char* const kDeviceCapture = "Voice.DeviceCapture";

bool NameIs(const RefString& name, const char* expected)
{
    return strcasecmp(name.CStr(), expected) == 0;
}

// The settings are kept in the preferences file.
void MarkPreference(const char* name)
{
    ConsoleEntry* entry = nullptr;
    if (Console::FindVariable(name, entry) && entry != nullptr && entry->AsBoundVariable() != nullptr)
        entry->AsBoundVariable()->SetPreference();
}

// The ids keep the order of the list, and each depends on the device's id text rather than its
// position, so a device keeps its id when others come or go.
std::vector<std::uint32_t> ChoiceIds(const std::vector<VoiceDeviceInfo>& list)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(list.size());
    for (const auto& device : list)
        ids.push_back(NameHash((std::string("ID_Option_") + device.idText.CStr()).c_str()));
    return ids;
}

} // namespace

// The first three fields are read with the low byte first, the last eight bytes in order. Bytes 01
// 02 03 up to 10 (hex) give 04030201-0605-0807-090A-0B0C0D0E0F10.
RefString VoiceDeviceIdText(const vk::DeviceGuid& guid)
{
    const auto& b = guid.bytes;
    // The top byte is widened to unsigned before its shift, because a value of 0x80 or more
    // shifted by 24 does not fit a signed int.
    const unsigned first =
        static_cast<unsigned>(b[0] | (b[1] << 8) | (b[2] << 16)) | (static_cast<unsigned>(b[3]) << 24);
    const unsigned short second = static_cast<unsigned short>(b[4] | (b[5] << 8));
    const unsigned short third = static_cast<unsigned short>(b[6] | (b[7] << 8));
    // The text has 32 digits and 4 dashes, 36 characters, plus the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X", first, second, third, b[8],
                  b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return RefString(text);
}

// --- Life ---------------------------------------------------------------------------------

MorvaneVoice::MorvaneVoice(std::unique_ptr<vk::VoiceBackend> backend, VoiceEnvironment* env, ClockFunction clock)
    : Thread(kStackSize), m_backend(std::move(backend)), m_env(env != nullptr ? env : &m_noEnv),
      m_clock(clock ? std::move(clock) : ClockFunction(SteadySeconds)), m_mainThreadId(GetCurrentThreadId())
{
    // The thread that constructs the object counts as the main thread from here on;
    // RequestMainRefresh compares against its id. A null environment was replaced by m_noEnv, so
    // m_env can be used without a check.
    SetName("MorvaneVoice::Startup");
    m_captureBuffer.reserve(kCaptureRoom + 2);
    g_instance.store(this, std::memory_order_release);
    // The main thread takes calls queued to it from now on (they run in PerFrame).
    SleepMs(0, true);
}

MorvaneVoice::~MorvaneVoice()
{
    // The thread is joined before anything else is taken down, so the steps below have the
    // devices, queues and lists to themselves.
    if (ThreadStarted()) {
        RequestStop(true);
        Join();
    }
    OutboundItem dropped;
    while (m_outbound.Pop(dropped)) {
    }
    m_transmitter = nullptr;
    m_direct = nullptr;
    if (m_backend) {
        m_backend->CloseDevice(Kind::Capture);
        m_backend->CloseDevice(Kind::Playback);
        m_backend->SetUnpluggedCallback(nullptr, nullptr);
    }
    // The console variables are bound to this object's members and must be gone before those are.
    UnregisterVariables();
    if (m_backend) m_backend->Stop();
    g_instance.store(nullptr, std::memory_order_release);
}

MorvaneVoice* MorvaneVoice::GetInstance()
{
    return g_instance.load(std::memory_order_acquire);
}

// Returns false so Init can return the call directly. The stored token is what later marks voice
// as failed for SetVoiceEnabled and OnPlayerEnteringWorld.
bool MorvaneVoice::Fail(const char* reason, std::uint32_t reasonToken)
{
    LogPrintfChannel(kLogLevelError, kLogChannelVoice, "%s\n", reason);
    g_failureReason.store(reasonToken, std::memory_order_release);
    return false;
}

bool MorvaneVoice::Init(VoiceDataTransmitter* transmitter, VoiceDirectChannel* directChannel, bool threaded)
{
    // Registered before anything can fail, so the settings exist in the console even when voice
    // does not start. Devices are not opened yet: ChooseFromVariable holds back until
    // InitCompleted, and the end of Init opens them.
    RegisterVariables();
    g_failureReason.store(0, std::memory_order_release);
    m_threaded = threaded;
    SetTransmitter(transmitter);
    if (transmitter == nullptr)
        return Fail("MorvaneVoice::Init - No VoiceDataTransmitter provided!", kReasonNoTransmitter);
    // Without a voice thread the direct channel is not taken, and packets go through the
    // transmitter.
    if (threaded) SetDirectChannel(directChannel);
    if (!m_backend || m_backend->Start() != vk::kOk)
        return Fail("MorvaneVoice::Init - gvStartup failed.", kReasonStartup);
    // ReceivePacket refuses every packet while this is 0, so it is set only once the kit has
    // started.
    m_packetType = kVoicePacketType;
    // The kit has one codec: Speex narrowband, quality 4, 160 samples of 8 kHz per frame.
    m_samplesPerFrame = vk::kSamplesPerFrame;
    {
        vk::SpeexEncoder probe;
        m_encodedFrameSize = probe.EncodedFrameSize();
    }
    if (m_encodedFrameSize <= 0) return Fail("MorvaneVoice::Init - gvSetCodec failed.", kReasonCodec);
    // Bytes per frame times 8 bits, times frames per second. A frame of 20 bytes would give 20 * 8
    // * 8000 / 160 = 8000 bits per second.
    m_bitsPerSecond = m_encodedFrameSize * 8 * vk::kSampleRate / m_samplesPerFrame;
    m_backend->SetUnpluggedCallback(OnUnplugged, this);
    // 0xFFFFFFFF is the -1 that RegisterDeviceVariables stores when neither the remembered device
    // nor a default was found. The index was made for the main list, but RegisterVariables copied
    // that list to the voice side, so it names the same device here.
    if (m_index[0] != 0xFFFFFFFFu && m_index[0] < m_voiceLists[0].size())
        ChooseDevice(Kind::Capture, m_voiceLists[0][m_index[0]].id);
    if (m_index[1] != 0xFFFFFFFFu && m_index[1] < m_voiceLists[1].size())
        ChooseDevice(Kind::Playback, m_voiceLists[1][m_index[1]].id);
    // Sent again because Apply passes the threshold on only while a playback device is open, and
    // the one chosen above may be the first.
    SetLatencyThreshold(static_cast<std::uint32_t>(m_latency));
    // The gain control starts from the world's current settings; an absent one from its
    // default.
    for (std::uint32_t id : kGainProperties) {
        std::int32_t value = 0;
        if (!m_env->ReadWorldProperty(id, value)) value = 0;
        OnWorldPropertyChanged(id, value);
    }
    return true;
}

// True only when this call started the thread; a thread already running gives false as well.
bool MorvaneVoice::StartThread()
{
    if (ThreadStarted() || !InitCompleted()) return false;
    if (!Start()) return false;
    m_threadStarted.store(true, std::memory_order_release);
    return true;
}

std::uint32_t MorvaneVoice::Run()
{
    while (!IsStopRequested()) {
        const bool busy = WorkCycle();
        // The pause is 1 ms after a cycle that played or sent something and 10 ms after an idle
        // one. It is 1000 ms only with voice off and no direct channel, since a direct channel is
        // pumped even while voice is off. The sleep is alertable, so queued calls run between
        // cycles and never in the middle of one.
        const std::uint32_t sleep = busy ? 1 : (!IsVoiceEnabled() && m_direct == nullptr) ? 1000 : 10;
        SleepMs(sleep, true);
    }
    InboundItem dropped;
    while (m_inbound.Pop(dropped)) {
    }
    // Calls still queued to this thread only free what they carry.
    m_stopping.store(true, std::memory_order_release);
    SleepMs(0, true);
    return 0;
}

void MorvaneVoice::Wake()
{
    // Ends the alertable sleep so the stop request is seen at once.
    if (IsRunning()) QueueThreadApc(WakeCall, GetThreadId(), 0);
}

// Has nothing to do: its arrival alone ends the sleep.
void MorvaneVoice::WakeCall(std::uintptr_t) {}

// False for every caller while no thread is started; the main lists are then the ones in use and
// Post applies directly.
bool MorvaneVoice::IsVoiceThread() const
{
    return ThreadStarted() && GetCurrentThreadId() == GetThreadId();
}

// --- Calls across threads -------------------------------------------------------------------

void MorvaneVoice::Post(Op op, std::uint32_t arg)
{
    // The op takes the upper 32 bits and the argument the lower, which needs a 64-bit uintptr_t.
    // An op numbered 3 with argument 5 becomes 0x0000000300000005, and VoiceThreadCall splits it
    // again.
    const std::uintptr_t data = (static_cast<std::uintptr_t>(op) << 32) | arg;
    if (ThreadStarted() && !IsVoiceThread()) {
        // A call that cannot be queued (the thread is ending) is dropped.
        QueueThreadApc(VoiceThreadCall, GetThreadId(), data);
        return;
    }
    Apply(op, arg);
}

void MorvaneVoice::VoiceThreadCall(std::uintptr_t data)
{
    MorvaneVoice* self = GetInstance();
    if (self == nullptr || self->m_stopping.load(std::memory_order_acquire)) return;
    self->Apply(static_cast<Op>(data >> 32), static_cast<std::uint32_t>(data & 0xFFFFFFFFu));
}

// Changes m_vt and m_gain without a lock, which holds because it runs on the voice thread whenever
// there is one. Values are stored even with no device open; ConfigureDevice hands them to the next
// device.
void MorvaneVoice::Apply(Op op, std::uint32_t arg)
{
    const auto value = static_cast<std::int32_t>(arg);
    const bool capture = m_backend && m_backend->HasDevice(Kind::Capture);
    const bool playback = m_backend && m_backend->HasDevice(Kind::Playback);
    switch (op) {
    case Op::Gain2266: m_gain.SetEnabled(arg != 0); break;
    case Op::Gain2267: m_gain.SetRiseTime(value); break;
    case Op::Gain2268: m_gain.SetFallTime(value); break;
    case Op::Gain2269: m_gain.SetNoiseFloor(value); break;
    case Op::Gain2270: m_gain.SetTarget(value); break;
    case Op::HandsFree:
        m_vt.handsFree = arg != 0;
        // Outside hands-free mode the threshold serves as the talk switch: 1.0 while the key is
        // up, 0.0 while it is pressed (Op::PushToTalk).
        if (capture) m_backend->SetCaptureThreshold(m_vt.handsFree ? m_vt.micThreshold : 1.0);
        break;
    case Op::VoiceVolume:
        m_vt.voiceVolume = std::clamp(BitsFloat(arg), 0.0f, 1.0f);
        if (playback) m_backend->SetVolume(Kind::Playback, m_vt.voiceVolume);
        break;
    case Op::MicVolume:
        m_vt.micVolume = std::clamp(BitsFloat(arg), 0.0f, 1.0f);
        if (capture) m_backend->SetVolume(Kind::Capture, m_vt.micVolume);
        break;
    case Op::MicThreshold:
        m_vt.micThreshold = std::clamp(BitsFloat(arg), 0.0f, 1.0f);
        // Outside hands-free mode the value is only stored, so that moving the setting does not
        // disturb the talk switch.
        if (capture && m_vt.handsFree) m_backend->SetCaptureThreshold(m_vt.micThreshold);
        break;
    case Op::Latency:
        if (playback) m_backend->SetLatencyThreshold(arg);
        break;
    case Op::PlaybackRunning:
        if (playback) m_backend->SetPlaybackRunning(arg != 0);
        break;
    case Op::PushToTalk:
        if (!m_vt.handsFree && capture) m_backend->SetCaptureThreshold(arg != 0 ? 0.0 : 1.0);
        break;
    case Op::MicTest:
        m_vt.micTest = arg != 0;
        if (capture) {
            // A test listens at the player's threshold in either mode. Ending it returns to 1.0
            // only outside hands-free mode, because hands-free already runs at that same
            // threshold.
            if (m_vt.micTest)
                m_backend->SetCaptureThreshold(m_vt.micThreshold);
            else if (!m_vt.handsFree)
                m_backend->SetCaptureThreshold(1.0);
        }
        break;
    case Op::Wake: break;
    }
}

void MorvaneVoice::DeviceChoiceCall(std::uintptr_t data)
{
    // Takes over the choice that ChooseFromVariable released, so it is freed on the early return
    // too.
    std::unique_ptr<DeviceChoice> choice(reinterpret_cast<DeviceChoice*>(data));
    MorvaneVoice* self = GetInstance();
    if (self == nullptr || self->m_stopping.load(std::memory_order_acquire)) return;
    // The voice side's list is brought up to date first, because HandleUnplugged ignores devices
    // that are not in it.
    self->RefreshDeviceLists();
    self->ChooseDevice(choice->kind, choice->guid);
}

void MorvaneVoice::MainRefreshCall(std::uintptr_t)
{
    MorvaneVoice* self = GetInstance();
    if (self == nullptr) return;
    g_refreshing.store(true, std::memory_order_release);
    self->RefreshDeviceLists();
    g_refreshing.store(false, std::memory_order_release);
}

// Brings the main thread's lists, device variables and options window in line after a change of
// device, directly or by a queued call.
void MorvaneVoice::RequestMainRefresh()
{
    if (GetCurrentThreadId() == m_mainThreadId) {
        // Re-registering the device variables must not choose a device again.
        const bool outer = !g_refreshing.exchange(true, std::memory_order_acq_rel);
        RefreshDeviceLists();
        if (outer) g_refreshing.store(false, std::memory_order_release);
    } else
        QueueThreadApc(MainRefreshCall, m_mainThreadId, 0); // a refused call is ignored
}

// --- Settings -------------------------------------------------------------------------------

void MorvaneVoice::RegisterVariables()
{
    // A repeated Init does not register the bound variables again; it only refreshes the device
    // lists.
    if (!m_variablesRegistered) {
        Console::RegisterVariableCode(&m_handsFree, 2, kVariableNames[0], "Voice Hands Free Mode", ConsoleChanged, 0,
                                      nullptr, nullptr, true);
        Console::RegisterVariableCode(&m_voiceVolume, 9, kVariableNames[1], "Voice Chat Volume", ConsoleChanged, 0,
                                      nullptr, nullptr, true);
        Console::RegisterVariableCode(&m_micVolume, 9, kVariableNames[2], "Microphone Volume", ConsoleChanged, 0,
                                      nullptr, nullptr, true);
        Console::RegisterVariableCode(&m_micThreshold, 9, kVariableNames[3], "Microphone Capture Threshold",
                                      ConsoleChanged, 0, nullptr, nullptr, true);
        Console::RegisterVariableCode(&m_latency, 3, kVariableNames[4], "Voice Network Latency Trreshold",
                                      ConsoleChanged, 0, nullptr, nullptr, true);
        m_variablesRegistered = true;
        for (const char* name : kVariableNames) {
            MarkPreference(name);
            // Announces each variable's present value once, so the voice side starts from the
            // settings and not from its own initial values.
            OnVariableChanged(name);
        }
    }
    RefreshDeviceLists();
    // Both sides start from equal lists, so an index in m_index means the same device in either;
    // Init relies on this.
    m_voiceLists[0] = m_mainLists[0];
    m_voiceLists[1] = m_mainLists[1];
}

// Each group is removed only if it was registered, so an object that was never initialized can be
// destroyed as well.
void MorvaneVoice::UnregisterVariables()
{
    if (m_variablesRegistered)
        for (const char* name : kVariableNames)
            Console::UnregisterVariable(name);
    if (m_deviceVariablesRegistered) {
        Console::UnregisterVariable(kDevicePlayback);
        Console::UnregisterVariable(kDeviceCapture);
    }
    m_variablesRegistered = m_deviceVariablesRegistered = false;
}

void MorvaneVoice::ConsoleChanged(const RefString& name)
{
    if (MorvaneVoice* self = GetInstance()) self->OnVariableChanged(name);
}

// Main-thread side of a settings change: reads the bound member and posts it. A name that matches
// none of these, ignoring case, has no effect.
void MorvaneVoice::OnVariableChanged(const RefString& name)
{
    if (NameIs(name, "Voice.HandsFree"))
        Post(Op::HandsFree, m_handsFree ? 1 : 0);
    else if (NameIs(name, "Voice.VoiceVolume"))
        Post(Op::VoiceVolume, FloatBits(m_voiceVolume));
    else if (NameIs(name, "Voice.MicVolume"))
        Post(Op::MicVolume, FloatBits(m_micVolume));
    else if (NameIs(name, "Voice.MicCaptureThreshold"))
        Post(Op::MicThreshold, FloatBits(m_micThreshold));
    else if (NameIs(name, "Voice.NetworkLatencyThresh"))
        SetLatencyThreshold(static_cast<std::uint32_t>(m_latency));
    else if (NameIs(name, kDevicePlayback))
        ChooseFromVariable(Kind::Playback);
    else if (NameIs(name, kDeviceCapture))
        ChooseFromVariable(Kind::Capture);
}

void MorvaneVoice::SetLatencyThreshold(std::uint32_t milliseconds)
{
    // This is the variable bound to the console, so the temporary value of a microphone test is
    // visible there too.
    m_latency = static_cast<std::int32_t>(milliseconds);
    Post(Op::Latency, milliseconds);
}

// --- The player -----------------------------------------------------------------------------

void MorvaneVoice::ShowFailureMessage()
{
    StringInfo message;
    message.SetTokenAndTable(kFailureToken, kStringTableVoice);
    StringInfo reason;
    reason.SetTokenAndTable(g_failureReason.load(std::memory_order_acquire), kStringTableVoice);
    message.SetVariableStringInfo(kFailureReasonVariable, reason);
    m_env->ShowPlayerText(message);
}

// After a failed Init a request to switch on becomes a switch off, and playback and the
// transmitter are told about that state.
void MorvaneVoice::SetVoiceEnabled(bool on)
{
    if (on && g_failureReason.load(std::memory_order_acquire) != 0) {
        // Init failed: the player learns why, and voice stays off.
        ShowFailureMessage();
        on = false;
    }
    m_voiceEnabled.store(on, std::memory_order_release);
    Post(Op::PlaybackRunning, on ? 1 : 0);
    if (m_transmitter != nullptr) m_transmitter->VoiceEnabledChanged(on);
}

void MorvaneVoice::SetPushToTalk(bool pressed)
{
    m_pushToTalk = pressed;
    // In hands-free mode the key is only remembered; Apply ignores the op in that mode as well.
    if (m_handsFree) return;
    if (!pressed && IsMicrophoneTest()) m_env->SetPlayerFloat(kPropMeter, static_cast<float>(m_meterLevel));
    Post(Op::PushToTalk, pressed ? 1 : 0);
}

void MorvaneVoice::SetMicrophoneTest(bool on)
{
    if (on) {
        m_savedLatency = static_cast<std::uint32_t>(m_latency);
        SetLatencyThreshold(kMicTestLatency);
        m_micTest.store(true, std::memory_order_release);
        Post(Op::MicTest, 1);
        return;
    }
    // The saved latency returns only if the test's value is still in place. With 100 saved and the
    // player choosing 50 during the test, the 50 stays.
    if (IsMicrophoneTest() && static_cast<std::uint32_t>(m_latency) == kMicTestLatency)
        SetLatencyThreshold(m_savedLatency);
    // With the flag down, UpdateMeter passes over level notices still waiting in m_outbound, so
    // the meter keeps the 0 written below.
    m_micTest.store(false, std::memory_order_release);
    Post(Op::MicTest, 0);
    m_env->SetPlayerFloat(kPropMeter, 0.0f);
    m_env->SetPlayerFloat(kPropMeterScale, 1.0f);
}

void MorvaneVoice::OnPlayerPropertyChanged(std::uint32_t id, bool value)
{
    if (id == kPropVoiceOn)
        SetVoiceEnabled(value);
    else if (id == kPropMicTest)
        SetMicrophoneTest(value);
    else if (id == kPropPushToTalk)
        SetPushToTalk(value);
}

// The message appears only for a player who has voice switched on. The shown flag is set after
// showing it, so entering with voice off does not use up the one time.
void MorvaneVoice::OnPlayerEnteringWorld()
{
    if (g_failureShown.load(std::memory_order_acquire) || g_failureReason.load(std::memory_order_acquire) == 0) return;
    if (!m_env->ReadPlayerBool(kPropVoiceOn)) return;
    ShowFailureMessage();
    g_failureShown.store(true, std::memory_order_release);
}

void MorvaneVoice::OnPlayerGone()
{
    // Comes first because it writes the meter properties, which needs the player to be reachable
    // still.
    SetMicrophoneTest(false);
    m_voiceEnabled.store(false, std::memory_order_release);
    Post(Op::PlaybackRunning, 0);
    if (m_transmitter != nullptr) m_transmitter->VoiceEnabledChanged(false);
}

void MorvaneVoice::OnWorldPropertyChanged(std::uint32_t id, std::int32_t value)
{
    // The op is computed from the id, so anything outside the range would turn into an unrelated
    // op. Id 2268 gives Gain2266 + 2, which is Gain2268 as long as the five gain ops stay
    // consecutive and in this order. A negative value survives the cast, as Apply casts it back.
    if (id < 2266 || id > 2270) return;
    Post(static_cast<Op>(static_cast<std::uint32_t>(Op::Gain2266) + (id - 2266)), static_cast<std::uint32_t>(value));
}

// --- Devices --------------------------------------------------------------------------------

vk::DeviceGuid MorvaneVoice::OpenGuid(Kind kind) const
{
    std::lock_guard<std::mutex> guard(m_openLock);
    return m_openGuid[Slot(kind)];
}

// A null guid records that no device of this kind is open.
void MorvaneVoice::SetOpen(Kind kind, const vk::DeviceGuid* guid)
{
    std::lock_guard<std::mutex> guard(m_openLock);
    m_openGuid[Slot(kind)] = guid != nullptr ? *guid : vk::DeviceGuid{};
    m_hasDevice[Slot(kind)].store(guid != nullptr, std::memory_order_release);
}

// Each thread reads its own list, so no lock is needed. The reference shows new contents after
// that thread's next refresh, so indexes into it should not be kept across one.
const std::vector<VoiceDeviceInfo>& MorvaneVoice::GetPlaybackDevices() const
{
    return IsVoiceThread() ? m_voiceLists[1] : m_mainLists[1];
}

const std::vector<VoiceDeviceInfo>& MorvaneVoice::GetCaptureDevices() const
{
    return IsVoiceThread() ? m_voiceLists[0] : m_mainLists[0];
}

std::vector<std::uint32_t> MorvaneVoice::GetPlaybackChoiceIds()
{
    return ChoiceIds(m_mainLists[1]);
}

std::vector<std::uint32_t> MorvaneVoice::GetCaptureChoiceIds()
{
    return ChoiceIds(m_mainLists[0]);
}

// Returns the number of entries the kit listed, while the list holds each guid once: entries A, B,
// B give 3 and a list of two. defaultIndex is a position in that list. It is left as it was when
// no entry is the default, so callers start it at -1.
std::int32_t MorvaneVoice::ListDevices(Kind kind, std::vector<VoiceDeviceInfo>& list, std::int32_t& defaultIndex)
{
    list.clear();
    if (!m_backend) {
        defaultIndex = -1;
        return 0;
    }
    std::lock_guard<std::mutex> guard(g_listingLock);
    const auto listed = m_backend->ListDevices(kind);
    if (listed.empty()) {
        defaultIndex = -1;
        return 0;
    }
    const bool open = m_hasDevice[Slot(kind)].load(std::memory_order_acquire);
    // OpenGuid takes m_openLock while g_listingLock is held. Code that holds m_openLock must
    // therefore not ask for g_listingLock.
    const vk::DeviceGuid openGuid = OpenGuid(kind);
    for (const auto& entry : listed) {
        auto same =
            std::find_if(list.begin(), list.end(), [&](const VoiceDeviceInfo& d) { return d.id == entry.guid; });
        if (same == list.end()) {
            VoiceDeviceInfo info;
            info.id = entry.guid;
            info.idText = VoiceDeviceIdText(entry.guid);
            info.name = RefWString::FromNarrowCString(entry.name.c_str(), 65001);
            info.isDefault = entry.defaultKind == static_cast<std::uint32_t>(kind);
            info.isOpen = open && openGuid == entry.guid;
            list.push_back(std::move(info));
            same = list.end() - 1;
        }
        if (entry.defaultKind == static_cast<std::uint32_t>(kind))
            defaultIndex = static_cast<std::int32_t>(same - list.begin());
    }
    return static_cast<std::int32_t>(listed.size());
}

// On the voice thread only that thread's lists change. Elsewhere the device variables are rebuilt
// and the options window is told as well, which is main-thread work.
bool MorvaneVoice::RefreshDeviceLists()
{
    std::int32_t ignored = -1;
    if (IsVoiceThread()) {
        ListDevices(Kind::Capture, m_voiceLists[0], ignored);
        ListDevices(Kind::Playback, m_voiceLists[1], ignored);
        return true;
    }
    ListDevices(Kind::Capture, m_mainLists[0], ignored);
    ListDevices(Kind::Playback, m_mainLists[1], ignored);
    RegisterDeviceVariables();
    m_env->DeviceListsChanged();
    return true;
}

void MorvaneVoice::RegisterDeviceVariables()
{
    struct Variable {
        const char* name;
        const char* help;
        std::size_t slot;
    };
    for (const Variable& v :
         {Variable{kDevicePlayback, "Voice Playback Device", 1}, Variable{kDeviceCapture, "Voice Capture Device", 0}}) {
        // Read before the variable is unregistered below. The text identifies the device itself,
        // while the old index may mean a different one in the new list.
        RefString saved;
        Console::GetVariableText(v.name, false, saved);
        const auto& list = m_mainLists[v.slot];
        std::vector<RefString> names;
        std::vector<std::uint32_t> values;
        std::int32_t defaultIndex = -1, match = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            names.push_back(list[i].idText);
            values.push_back(static_cast<std::uint32_t>(i));
            if (list[i].isDefault) defaultIndex = static_cast<std::int32_t>(i);
            if (!saved.IsEmpty() && strcasecmp(saved.CStr(), list[i].idText.CStr()) == 0)
                match = static_cast<std::int32_t>(i);
        }
        // With no device the variable still gets one choice, an empty name with value 0, so the
        // arrays passed on are not empty.
        if (list.empty()) {
            names.emplace_back();
            values.push_back(0);
        }
        ConsoleEntry* existing = nullptr;
        if (Console::FindVariable(v.name, existing) && existing != nullptr && existing->AsBoundVariable() != nullptr)
            Console::UnregisterVariable(v.name);
        Console::RegisterVariableCode(&m_index[v.slot], 4, v.name, v.help, ConsoleChanged,
                                      static_cast<std::uint32_t>(names.size()), names.data(), values.data(), true);
        // The remembered device when present, else the system default. The index is set
        // before the change is announced so the announcement sees an index of this list.
        MarkPreference(v.name);
        // With devices A, B, C and A the default, a remembered C gives 2 and a remembered device
        // that is missing gives 0. With no default either, -1 becomes 0xFFFFFFFF, which
        // ChooseFromVariable takes as out of range.
        m_index[v.slot] = static_cast<std::uint32_t>(match >= 0 ? match : defaultIndex);
        OnVariableChanged(v.name);
    }
    m_deviceVariablesRegistered = true;
}

void MorvaneVoice::ChooseFromVariable(Kind kind)
{
    const std::size_t slot = Slot(kind);
    const auto& list = m_mainLists[slot];
    const std::uint32_t index = m_index[slot];
    // Before initialization is complete Init makes the choice itself, and during a refresh the
    // change comes from re-registering and not from the player.
    if (!InitCompleted() || g_refreshing.load(std::memory_order_acquire)) {
        if (index >= list.size()) m_env->DeviceListsChanged();
        return;
    }
    if (index >= list.size()) {
        m_env->DeviceListsChanged();
        return;
    }
    // The device is already open, so there is nothing to reopen and no further refresh to set off.
    if (HasDevice(kind) && OpenGuid(kind) == list[index].id) return;
    auto choice = std::make_unique<DeviceChoice>(DeviceChoice{kind, list[index].id});
    if (ThreadStarted()) {
        // Ownership passes to the queued call only when it was accepted; otherwise the unique_ptr
        // frees the choice on return.
        if (QueueThreadApc(DeviceChoiceCall, GetThreadId(), reinterpret_cast<std::uintptr_t>(choice.get())))
            choice.release();
        return;
    }
    ChooseDevice(kind, choice->guid);
}

bool MorvaneVoice::HasDevice(Kind kind) const
{
    return m_hasDevice[Slot(kind)].load(std::memory_order_acquire);
}

// Gives a newly opened device the values Apply stored in m_vt, including those changed while no
// device was open.
void MorvaneVoice::ConfigureDevice(Kind kind)
{
    if (kind == Kind::Capture) {
        if (m_vt.handsFree) m_backend->SetCaptureThreshold(m_vt.micThreshold);
        m_backend->SetVolume(Kind::Capture, m_vt.micVolume);
        m_backend->SetCaptureThreshold(m_vt.handsFree ? m_vt.micThreshold : 1.0);
        return;
    }
    m_backend->SetVolume(Kind::Playback, m_vt.voiceVolume);
    // A playback device opened while voice is off stays stopped until Op::PlaybackRunning starts
    // it.
    m_backend->SetPlaybackRunning(IsVoiceEnabled());
}

// Opens the device in place of the present one and goes back to the previous one if that fails.
// True therefore means that some device of this kind is open, not necessarily the one asked for.
bool MorvaneVoice::ChooseDevice(Kind kind, const vk::DeviceGuid& guid)
{
    if (!m_backend) return false;
    if (!(HasDevice(kind) && OpenGuid(kind) == guid)) {
        bool hadPrevious = false;
        vk::DeviceGuid previous;
        if (HasDevice(kind)) {
            hadPrevious = true;
            // Copied before SetOpen clears it, as the fallback below needs it.
            previous = OpenGuid(kind);
            m_backend->CloseDevice(kind);
            SetOpen(kind, nullptr);
        }
        int opened = vk::kFailed;
        {
            // Shares the lock with ListDevices, so opening and listing do not overlap. It must be
            // released before the lines below: they can list again, and std::mutex cannot be
            // locked twice by one thread.
            std::lock_guard<std::mutex> guard(g_listingLock);
            opened = m_backend->OpenDevice(guid, kind);
        }
        if (opened == vk::kOk) {
            SetOpen(kind, &guid);
            ConfigureDevice(kind);
        }
        // Goes one level deep at most: the inner call finds no open device, so it has no previous
        // one to fall back to.
        if (!HasDevice(kind) && hadPrevious) return ChooseDevice(kind, previous);
    }
    RequestMainRefresh();
    if (HasDevice(kind) && kind == Kind::Capture)
        m_backend->SetCaptureFilter([](void* self, std::int16_t* samples,
                                       int count) { static_cast<MorvaneVoice*>(self)->m_gain.Filter(samples, count); },
                                    this);
    else if (HasDevice(kind))
        m_backend->SetCaptureFilter(nullptr, nullptr);
    return HasDevice(kind);
}

void MorvaneVoice::OnUnplugged(void*, Kind kind, const vk::DeviceGuid& guid)
{
    if (MorvaneVoice* self = GetInstance()) self->HandleUnplugged(kind, guid);
}

// Takes a vanished device off the books and moves to the system default when the open one was
// lost. If the new default is another device, it is opened at once. If there is none, or the
// listing still names the vanished one, m_reselect stays set and WorkCycle tries again.
void MorvaneVoice::HandleUnplugged(Kind kind, const vk::DeviceGuid& guid)
{
    const std::size_t slot = Slot(kind);
    auto& list = m_voiceLists[slot];
    if (std::none_of(list.begin(), list.end(), [&](const VoiceDeviceInfo& d) { return d.id == guid; })) return;
    if (HasDevice(kind) && OpenGuid(kind) == guid) SetOpen(kind, nullptr); // the kit already let go of it
    std::int32_t defaultIndex = -1;
    ListDevices(kind, list, defaultIndex);
    // The device that vanished was not the one in use, so the updated list is all that was needed.
    if (HasDevice(kind)) return;
    m_reselect[slot] = true;
    if (defaultIndex >= 0 && !(list[static_cast<std::size_t>(defaultIndex)].id == guid)) {
        m_reselect[slot] = false;
        ChooseDevice(kind, list[static_cast<std::size_t>(defaultIndex)].id);
    }
}

// --- The work cycle -------------------------------------------------------------------------

void MorvaneVoice::ThinkIfDue()
{
    // Called inside the loops of WorkCycle and CapturePass, so that a long run of packets does not
    // keep the kit waiting beyond the interval.
    const std::uint64_t now = TickMs();
    if (now - m_lastThinkMs >= kThinkIntervalMs) {
        m_backend->Think();
        m_lastThinkMs = now;
    }
}

// Needs a backend and a completed Init. The result says whether anything was played or sent, and
// Run chooses its pause by it.
bool MorvaneVoice::WorkCycle()
{
    if (!m_backend || !InitCompleted()) return false;
    const double now = m_clock();
    m_recent.Expire(now);
    // Comes before the check for voice being on, so the direct channel keeps running while voice
    // is off.
    if (VoiceDirectChannel* direct = m_direct.load(std::memory_order_acquire)) direct->Pump();
    if (!IsVoiceEnabled()) return false;
    m_lastThinkMs = TickMs();
    bool refresh = false;
    for (Kind kind : {Kind::Playback, Kind::Capture}) {
        const std::size_t slot = Slot(kind);
        if (!m_reselect[slot]) continue;
        // Cleared before the attempt, so a device lost again sets it anew. With no default device
        // only the main side's lists are refreshed; ChooseDevice asks for that refresh itself,
        // hence the separate flag.
        m_reselect[slot] = false;
        std::vector<VoiceDeviceInfo> fresh;
        std::int32_t defaultIndex = -1;
        ListDevices(kind, fresh, defaultIndex);
        if (defaultIndex >= 0)
            ChooseDevice(kind, fresh[static_cast<std::size_t>(defaultIndex)].id);
        else
            refresh = true;
    }
    if (refresh) RequestMainRefresh();
    bool played = false;
    InboundItem item;
    while (m_inbound.Pop(item)) {
        // PlayPacket stands on the left of the || so that every packet is played; the other way
        // round, the first success would skip the rest.
        played = PlayPacket(item.packet.data(), item.packet.size(), item.source) || played;
        ThinkIfDue();
    }
    const bool sent = CapturePass(now);
    m_backend->Think();
    return played || sent;
}

// Gathers everything captured since the last pass into one packet. Does nothing without a capture
// device, at microphone volume 0 or before kCaptureInterval has passed.
bool MorvaneVoice::CapturePass(double localTime)
{
    if (!HasCapture() || m_vt.micVolume == 0.0f) return false;
    if (localTime - m_lastCapture < kCaptureInterval) return false;
    m_lastCapture = localTime;
    std::size_t assembled = 0;
    double peak = 0.0;
    std::uint16_t firstStamp = 0;
    for (;;) {
        ThinkIfDue();
        const std::size_t room = static_cast<std::size_t>(std::max<int>(m_encodedFrameSize, kCaptureRoom));
        // Keeps the bytes gathered so far and offers fresh room behind them. Captures of 40 and 20
        // bytes land at offsets 2 and 42, and the finished packet has 62 bytes.
        m_captureBuffer.resize(assembled + room + 2);
        std::size_t written = 0;
        std::uint16_t stamp = 0;
        double level = 0.0;
        if (m_backend->Capture(m_captureBuffer.data() + 2 + assembled, m_captureBuffer.size() - 2 - assembled, written,
                               stamp, level) != vk::kOk ||
            written == 0)
            break;
        // The packet carries the stamp of its first capture; later stamps are not sent.
        if (assembled == 0) firstStamp = stamp;
        assembled += written;
        peak = std::max(peak, static_cast<double>(m_vt.micVolume) * level);
    }
    if (assembled == 0) return false;
    // The low byte goes first: stamp 0x1234 is written as 34 12.
    m_captureBuffer[0] = static_cast<std::uint8_t>(firstStamp & 0xFF);
    m_captureBuffer[1] = static_cast<std::uint8_t>(firstStamp >> 8);
    m_captureBuffer.resize(assembled + 2);
    SendPacket(m_captureBuffer, m_packetType, peak);
    // During a test the player hears the packet played back under source 1, while SendPacket
    // passes on only its level.
    if (m_vt.micTest) PlayPacket(m_captureBuffer.data(), m_captureBuffer.size(), 1);
    return true;
}

void MorvaneVoice::SendPacket(const std::vector<std::uint8_t>& packet, std::uint32_t type, double level)
{
    // Without a voice thread the caller is already on the main thread, so the meter and the
    // transmitter are used directly instead of through m_outbound.
    if (!ThreadStarted()) {
        if (type == m_packetType) UpdateMeter(level);
        if (m_transmitter != nullptr && !IsMicrophoneTest()) {
            m_transmitter->Send(packet.data(), static_cast<std::uint32_t>(packet.size()), type);
            m_sent.fetch_add(1, std::memory_order_relaxed);
        }
        return;
    }
    if (!m_vt.micTest) {
        if (VoiceDirectChannel* direct = m_direct.load(std::memory_order_acquire)) {
            // A nonzero result ends the matter here: the packet is not counted and no speaking
            // level is reported.
            if (direct->Send(packet.data(), static_cast<std::uint32_t>(packet.size()), type) != 0) return;
            m_sent.fetch_add(1, std::memory_order_relaxed);
        } else {
            if (m_transmitter == nullptr) return;
            // The transmitter is used from the main thread, so the packet waits for PerFrame. Its
            // type shares the kind field with the two notice kinds and has to differ from both.
            m_outbound.Push(OutboundItem{packet, type, level});
        }
        m_outbound.Push(OutboundItem{{}, kSpeakingLevelNotice, level});
        return;
    }
    m_outbound.Push(OutboundItem{{}, kMeterLevelNotice, level});
}

// Main-thread part of each frame. The time is stored first because WorkCycle, when it runs here,
// can reach UpdateMeter, which reads it.
void MorvaneVoice::PerFrame(double frameTime)
{
    m_meterNow = frameTime;
    if (!ThreadStarted()) WorkCycle();
    // Only the calls the voice thread queued to the main thread; a frame never yields here.
    RunQueuedApcs();
    OutboundItem item;
    while (m_outbound.Pop(item)) {
        if (item.kind == kSpeakingLevelNotice) {
            if (m_transmitter != nullptr) m_transmitter->SpeakingLevel(static_cast<float>(item.value));
        } else if (item.kind == kMeterLevelNotice) {
            UpdateMeter(item.value);
        } else {
            if (item.kind == m_packetType) UpdateMeter(item.value);
            // Checked again at sending time, because a test may have begun after the packet was
            // queued.
            if (!IsMicrophoneTest() && m_transmitter != nullptr) {
                m_transmitter->Send(item.packet.data(), static_cast<std::uint32_t>(item.packet.size()), item.kind);
                m_sent.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
}

void MorvaneVoice::UpdateMeter(double level)
{
    if (!IsMicrophoneTest()) return;
    const double now = m_meterNow;
    // The level falls by 3 per second, in steps more than 0.03 s apart, and rises at once. From
    // 0.8 at 10.0 s, a call at 10.1 s lowers it to 0.5; an incoming 0.2 leaves it there, while 0.9
    // lifts it to 0.9. On the first call the long time since 0 simply brings it to 0.
    if (m_meterTime == 0.0 || now > m_meterTime + 0.03) {
        m_meterLevel -= 3.0 * (now - m_meterTime);
        if (m_meterLevel < 0.01) m_meterLevel = 0.0;
        m_meterTime = now;
    }
    m_meterLevel = std::max(m_meterLevel, std::min(level, 1.0));
    m_env->SetPlayerFloat(kPropMeter, static_cast<float>(m_meterLevel));
}

// --- Received packets -----------------------------------------------------------------------

bool MorvaneVoice::ReceivePacket(const std::uint8_t* data, std::size_t size, std::uint32_t source, std::uint32_t type)
{
    // Refused packets are counted and dropped. A true result means played, dropped as a repeat or,
    // with a voice thread, merely queued; a queued packet can still be refused by PlayPacket.
    if (!IsVoiceEnabled() || m_packetType == 0 || type != m_packetType) {
        m_refused.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    if (ThreadStarted() && !IsVoiceThread()) {
        InboundItem item;
        // The bytes are copied because the packet is played after this call has returned. Null
        // data becomes an empty packet.
        if (data != nullptr) item.packet.assign(data, data + size);
        item.kind = type;
        item.source = source;
        m_inbound.Push(std::move(item));
        return true;
    }
    return PlayPacket(data, size, source);
}

// Plays one packet, whether received or looped back by a microphone test, after checking that a
// playback device is open and the packet can be read.
bool MorvaneVoice::PlayPacket(const std::uint8_t* data, std::size_t size, std::uint32_t source)
{
    VoicePacketView view;
    if (!HasPlayback() || ReadVoicePacket(data, size, m_packetType, view) != VoicePacketError::None) {
        m_refused.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    // Source and frame stamp together identify a packet, so equal stamps from two speakers do not
    // clash. Only readable packets reach this point, so a refused one does not block a later good
    // copy. A repeat returns true but is not counted as played.
    if (!m_recent.Insert(RecentVoicePackets::Key(source, view.frameStamp), m_clock()))
        return true; // a repeat within the keep time: dropped
    m_backend->Play(view.audio, view.audioSize, source, view.frameStamp);
    m_played.fetch_add(1, std::memory_order_relaxed);
    return true;
}

} // namespace voice
