#include "engine/client/sound/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sound {

// --- SoundCategory -------------------------------------------------------------------------

std::uint32_t SoundCategory::SetFlags(std::uint32_t mask, bool on)
{
    const std::uint32_t old = m_flags;
    m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
    return old;
}

void SoundCategory::SetVolume(float volume)
{
    if (std::fabs(volume - m_volume) < 0.0002f) return;
    m_volume = volume;
}

// --- SoundStartThread ----------------------------------------------------------------------

SoundStartThread::SoundStartThread() : Thread(128 * 1024)
{
    SetName("SoundStart");
}

void SoundStartThread::Queue(std::uint32_t source)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(source);
}

void SoundStartThread::Remove(std::uint32_t source)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), source), m_queue.end());
}

std::size_t SoundStartThread::QueuedCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queue.size();
}

std::uint32_t SoundStartThread::Run()
{
    while (!IsStopRequested()) {
        if (m_wake.Wait(200)) break;
        std::lock_guard<std::mutex> guard(m_lock);
        for (std::uint32_t source : m_queue)
            alSourcePlay(source);
        m_queue.clear();
    }
    return 0;
}

// --- OpenALDevice --------------------------------------------------------------------------

OpenALDevice::OpenALDevice(std::vector<std::uint32_t> categoryIds) : m_categoryIds(std::move(categoryIds)) {}

OpenALDevice::~OpenALDevice()
{
    Close();
}

bool OpenALDevice::IsRealtekName(const std::string& name)
{
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("REALTEK") != std::string::npos;
}

std::vector<std::string> OpenALDevice::SplitDeviceList(const char* list)
{
    std::vector<std::string> names;
    if (list == nullptr) return names;
    while (*list != '\0') {
        names.emplace_back(list);
        list += names.back().size() + 1;
    }
    return names;
}

std::vector<std::string> OpenALDevice::GetDeviceNames() const
{
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") != ALC_TRUE) return {};
    return SplitDeviceList(alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER));
}

bool OpenALDevice::OpenOutput()
{
    m_realtek = false;
    ALCdevice* device = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE) {
        const std::vector<std::string> names = SplitDeviceList(alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER));
        if (m_deviceIndex >= names.size()) return false;
        const std::string& name = names[m_deviceIndex];
        m_realtek = IsRealtekName(name);
        device = alcOpenDevice(name.c_str());
    } else {
        device = alcOpenDevice(nullptr);
    }
    if (device == nullptr) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    m_device = device;
    m_context = context;
    const char* opened = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    m_openedName = opened != nullptr ? opened : "";
    // Voices compute their own attenuation.
    alDistanceModel(AL_NONE);
    m_efxAvailable = false;
    m_eaxRamAvailable = false;
    if (!m_realtek) {
        m_efxAvailable = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE &&
                         alGetProcAddress("alGenEffects") != nullptr &&
                         alGetProcAddress("alGenAuxiliaryEffectSlots") != nullptr &&
                         alGetProcAddress("alAuxiliaryEffectSloti") != nullptr &&
                         alGetProcAddress("alEffecti") != nullptr && alGetProcAddress("alEffectf") != nullptr;
        m_eaxRamAvailable =
            alIsExtensionPresent("EAX-RAM") == AL_TRUE && alGetProcAddress("EAXSetBufferMode") != nullptr;
    }
    m_startThread = std::make_unique<SoundStartThread>();
    m_startThread->Start();
    return true;
}

void OpenALDevice::CloseOutput()
{
    if (m_startThread) {
        m_startThread->RequestStop(true);
        m_startThread->Join();
        m_startThread.reset();
    }
    ALCcontext* context = alcGetCurrentContext();
    if (context != nullptr) {
        ALCdevice* device = alcGetContextsDevice(context);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    } else if (m_device != nullptr) {
        alcCloseDevice(static_cast<ALCdevice*>(m_device));
    }
    m_context = nullptr;
    m_device = nullptr;
}

bool OpenALDevice::Open(bool enabled, std::uint32_t deviceIndex, std::uint32_t)
{
    m_deviceIndex = deviceIndex;
    if (!OpenOutput()) {
        m_enabled = false;
        return false;
    }
    m_enabled = enabled;
    std::vector<ALuint> sources;
    alGetError();
    while (sources.size() < kMaxVoices) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        sources.push_back(source);
    }
    if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    m_voiceCapacity = static_cast<std::uint32_t>(sources.size());
    for (std::uint32_t id : m_categoryIds)
        if (m_categories.find(id) == m_categories.end()) m_categories.emplace(id, std::make_unique<SoundCategory>(id));
    return true;
}

void OpenALDevice::Close()
{
    m_categories.clear();
    if (m_device != nullptr || m_startThread) CloseOutput();
}

bool OpenALDevice::SetEnabled(bool on)
{
    m_enabled = on;
    return true;
}

bool OpenALDevice::SetEAXEnabled(bool on)
{
    m_eaxEnabled = on;
    return true;
}

void OpenALDevice::SetMuted(bool on)
{
    if (on == m_muted) return;
    m_muted = on;
    RefreshGains();
}

bool OpenALDevice::SelectDevice(std::uint32_t index)
{
    if (index == m_deviceIndex) return true;
    m_deviceIndex = index;
    if (!m_enabled) return true;
    SetEnabled(false);
    CloseOutput();
    if (!OpenOutput()) return false;
    return SetEnabled(true);
}

void OpenALDevice::OnDeviceChange()
{
    if (!m_enabled) return;
    SetEnabled(false);
    CloseOutput();
    if (OpenOutput()) SetEnabled(true);
}

bool OpenALDevice::SetListener(const float velocity[3])
{
    if (m_device == nullptr) return false;
    alListener3f(AL_VELOCITY, velocity[0], velocity[1], velocity[2]);
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    return true;
}

SoundCategory* OpenALDevice::GetCategory(std::uint32_t id)
{
    auto it = m_categories.find(id);
    return it == m_categories.end() ? nullptr : it->second.get();
}

void OpenALDevice::SubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener)
{
    if (listener == nullptr) return;
    std::vector<Subscriber>& entry = m_finished[handle];
    for (Subscriber& s : entry)
        if (s.listener == listener) {
            ++s.count;
            return;
        }
    entry.push_back({listener, 1});
}

void OpenALDevice::UnsubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener)
{
    if (listener == nullptr) return;
    auto it = m_finished.find(handle);
    if (it != m_finished.end())
        for (Subscriber& s : it->second)
            if (s.listener == listener && s.count != 0) {
                if (--s.count == 0) m_cleanup.push_back(handle);
                break;
            }
    Compact();
}

void OpenALDevice::UnsubscribeAll(SoundFinishedListener* listener)
{
    if (listener == nullptr) return;
    for (auto& [handle, entry] : m_finished)
        for (Subscriber& s : entry)
            if (s.listener == listener) {
                s.count = 0;
                m_cleanup.push_back(handle);
            }
    Compact();
}

void OpenALDevice::NotifyFinished(std::uint32_t handle)
{
    ++m_notifyDepth;
    auto it = m_finished.find(handle);
    if (it != m_finished.end())
        // By index: a listener may subscribe others while being told.
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            const Subscriber s = it->second[i];
            if (s.count != 0) s.listener->OnSoundFinished(handle);
            it = m_finished.find(handle);
            if (it == m_finished.end()) break;
        }
    --m_notifyDepth;
    Compact();
}

void OpenALDevice::Compact()
{
    if (m_notifyDepth != 0) return;
    for (std::uint32_t handle : m_cleanup) {
        auto it = m_finished.find(handle);
        if (it == m_finished.end()) continue;
        std::vector<Subscriber>& entry = it->second;
        for (std::size_t i = 0; i < entry.size();)
            if (entry[i].count == 0) {
                entry[i] = entry.back();
                entry.pop_back();
            } else {
                ++i;
            }
        if (entry.empty()) m_finished.erase(it);
    }
    m_cleanup.clear();
}

} // namespace sound
