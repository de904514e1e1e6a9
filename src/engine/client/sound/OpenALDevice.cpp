/*
 * Owns the OpenAL device and context and everything tied to them: the voice and buffer lists, the
 * volume categories, one EFX reverb and the thread that starts queued sources. Open creates the
 * output and measures how many sources it grants, Update is then called regularly to check voices
 * and pause an idle output, and Close takes it all down. Changing the output disables voices and
 * buffers, closes, reopens and enables them again, while the voice and buffer objects stay
 * registered throughout. Teardown order matters: voices, start thread, buffers and reverb go while
 * the context still exists. Listeners for finished sounds are counted per handle, and their
 * removal is delayed while any are being notified.
 */
#include "engine/client/sound/OpenALDevice.h"

#include "engine/client/sound/SoundBuffer.h"
#include "engine/client/sound/SoundVoice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>

namespace sound {

// The EFX entry points, fetched by name at open; EFX counts only when every one is there.
struct OpenALDevice::Efx {
    // Each member carries the exact name of its entry point, because the macro in LoadEfx uses one
    // token for both the member and the lookup string. A member added here needs a line there too,
    // or it stays null without LoadEfx noticing.
    LPALGENEFFECTS alGenEffects;
    LPALDELETEEFFECTS alDeleteEffects;
    LPALISEFFECT alIsEffect;
    LPALEFFECTI alEffecti;
    LPALEFFECTIV alEffectiv;
    LPALEFFECTF alEffectf;
    LPALEFFECTFV alEffectfv;
    LPALGETEFFECTI alGetEffecti;
    LPALGETEFFECTIV alGetEffectiv;
    LPALGETEFFECTF alGetEffectf;
    LPALGETEFFECTFV alGetEffectfv;
    LPALGENFILTERS alGenFilters;
    LPALDELETEFILTERS alDeleteFilters;
    LPALISFILTER alIsFilter;
    LPALFILTERI alFilteri;
    LPALFILTERIV alFilteriv;
    LPALFILTERF alFilterf;
    LPALFILTERFV alFilterfv;
    LPALGETFILTERI alGetFilteri;
    LPALGETFILTERIV alGetFilteriv;
    LPALGETFILTERF alGetFilterf;
    LPALGETFILTERFV alGetFilterfv;
    LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots;
    LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots;
    LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot;
    LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti;
    LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv;
    LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf;
    LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv;
    LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti;
    LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv;
    LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf;
    LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv;
};

// --- SoundCategory -------------------------------------------------------------------------

std::uint32_t SoundCategory::SetFlags(std::uint32_t mask, bool on)
{
    const std::uint32_t old = m_flags;
    m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
    return old;
}

void SoundCategory::SetVolume(float volume)
{
    // Changes below the tolerance are dropped. The comparison is with the stored volume, so a run
    // of tiny steps still takes effect once their sum is large enough. Voices are not refreshed
    // from here.
    if (std::fabs(volume - m_volume) < 0.0002f) return;
    m_volume = volume;
}

// --- SoundStartThread ----------------------------------------------------------------------

SoundStartThread::SoundStartThread() : Thread(128 * 1024)
{
    SetName("SoundStart");
}

// Only appends; the source starts when Run next comes out of its wait, together with the others
// queued by then.
void SoundStartThread::Queue(std::uint32_t source)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(source);
}

// Drops every occurrence of the source. Run holds the same lock while it plays and clears the
// queue, so once this returns the thread will not start the source unless it is queued again.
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
        // A true result means the thread was woken to end, and sources still queued are then not
        // started. A timeout is the normal case and leads to the queue. The wait is outside the
        // lock, so queueing never has to sit it out.
        if (m_wake.Wait(200)) break;
        // Held across the playing as well as the clearing, so no source can be added in between
        // and then be lost.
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

// Finds the name in any mix of cases. The cast to unsigned char is needed because toupper is
// undefined for negative values, which plain chars above 127 can be. OpenOutput skips EFX and
// EAX-RAM for such outputs.
bool OpenALDevice::IsRealtekName(const std::string& name)
{
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("REALTEK") != std::string::npos;
}

// The name OpenAL Soft gives its null output, which runs in time but plays to nobody. Update lets
// such an output pause even while looping voices remain.
bool OpenALDevice::IsUnheardOutputName(const std::string& name)
{
    return name == "No Output";
}

// Splits a list in which each name ends in a zero byte and an empty name ends the list: the bytes
// "A\0B\0\0" give A and B. A null list gives no names.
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

// The position of a name in this list is the index that Open and SelectDevice expect. Without the
// enumeration extension the list is empty and OpenOutput takes the default device.
std::vector<std::string> OpenALDevice::GetDeviceNames() const
{
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") != ALC_TRUE) return {};
    return SplitDeviceList(alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER));
}

// Makes the next open render into memory instead of to a sound card. It has to come before Open,
// and a frequency of 0 is refused because 0 is what marks loopback as off.
bool OpenALDevice::UseLoopback(std::uint32_t frequency)
{
    if (IsOpen() || frequency == 0) return false;
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    m_loopbackFrequency = frequency;
    return true;
}

// The loopback format is mono float, so out must have room for one float per frame.
bool OpenALDevice::RenderLoopback(float* out, std::uint32_t frames)
{
    if (m_loopbackFrequency == 0 || m_device == nullptr || out == nullptr) return false;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(static_cast<ALCdevice*>(m_device), "alcRenderSamplesSOFT"));
    if (render == nullptr) return false;
    render(static_cast<ALCdevice*>(m_device), out, static_cast<ALCsizei>(frames));
    return true;
}

// Opens a device, makes its context current and sets up what depends on it. The loopback device
// comes first if asked for, then the indexed device, then the default one. m_device and m_context
// are set only after the context is current, so a failure before that leaves them untouched.
bool OpenALDevice::OpenOutput()
{
    m_realtek = false;
    ALCdevice* device = nullptr;
    // Mono float samples at the asked rate, handed out only when rendered.
    const ALCint loopbackAttributes[] = {ALC_FREQUENCY,
                                         static_cast<ALCint>(m_loopbackFrequency),
                                         ALC_FORMAT_CHANNELS_SOFT,
                                         ALC_MONO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT,
                                         0};
    const ALCint* attributes = nullptr;
    if (m_loopbackFrequency != 0) {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (open == nullptr) return false;
        device = open(nullptr);
        attributes = loopbackAttributes;
    } else if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE) {
        const std::vector<std::string> names = SplitDeviceList(alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER));
        // The list is fetched again at each open, so a remembered index may now lie past its end,
        // and that counts as a failed open.
        if (m_deviceIndex >= names.size()) return false;
        const std::string& name = names[m_deviceIndex];
        m_realtek = IsRealtekName(name);
        device = alcOpenDevice(name.c_str());
    } else {
        device = alcOpenDevice(nullptr);
    }
    if (device == nullptr) return false;
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        // A device cannot be closed while it still has a context, so the context goes first.
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    m_device = device;
    m_context = context;
    // A loopback output advances only when rendered, so it is never paused. Both functions are
    // looked up here so that PauseOutput can call them unchecked.
    m_canPause = m_loopbackFrequency == 0 && alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE &&
                 alcGetProcAddress(device, "alcDevicePauseSOFT") != nullptr &&
                 alcGetProcAddress(device, "alcDeviceResumeSOFT") != nullptr;
    m_outputPaused = false;
    m_idleUpdates = 0;
    // Asked of the open device, so the default device's real name is learned too, not just that of
    // one picked from the list.
    const char* opened = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    m_openedName = opened != nullptr ? opened : "";
    m_outputUnheard = IsUnheardOutputName(m_openedName);
    // Voices compute their own attenuation.
    alDistanceModel(AL_NONE);
    m_efxAvailable = false;
    m_eaxRamAvailable = false;
    if (!m_realtek) {
        // Needs the current context, since the entry points are looked up through
        // alGetProcAddress. A reverb that cannot be created does not turn EFX off; SetEnvironment
        // then simply returns false.
        m_efxAvailable = LoadEfx();
        if (m_efxAvailable) CreateReverb();
        // OpenAL Soft has no EAX-RAM; the check stays for drivers that do.
        m_eaxRamAvailable =
            alIsExtensionPresent("EAX-RAM") == AL_TRUE && alGetProcAddress("EAXSetBufferMode") != nullptr &&
            alGetProcAddress("EAXGetBufferMode") != nullptr && alGetEnumValue("AL_STORAGE_AUTOMATIC") != 0 &&
            alGetEnumValue("AL_STORAGE_HARDWARE") != 0 && alGetEnumValue("AL_STORAGE_ACCESSIBLE") != 0;
    }
    // Started last: the thread plays sources on the current context, and no return after this
    // point could leave it running without one.
    m_startThread = std::make_unique<SoundStartThread>();
    m_startThread->Start();
    return true;
}

bool OpenALDevice::LoadEfx()
{
    m_efx.reset();
    if (alcIsExtensionPresent(static_cast<ALCdevice*>(m_device), "ALC_EXT_EFX") != ALC_TRUE) return false;
    // Filled as a local and moved into m_efx only when complete, so a non-null m_efx means that
    // every pointer in it can be called.
    auto efx = std::make_unique<Efx>();
    bool all = true;
    auto load = [&all](auto& entry, const char* name) {
        // The cast takes its type from the member passed in, so one lambda serves all the
        // signatures. A missing entry clears the flag without ending the run.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(alGetProcAddress(name));
        if (entry == nullptr) all = false;
    };
#define QORIN_EFX_ENTRY(name) load(efx->name, #name)
    QORIN_EFX_ENTRY(alGenEffects);
    QORIN_EFX_ENTRY(alDeleteEffects);
    QORIN_EFX_ENTRY(alIsEffect);
    QORIN_EFX_ENTRY(alEffecti);
    QORIN_EFX_ENTRY(alEffectiv);
    QORIN_EFX_ENTRY(alEffectf);
    QORIN_EFX_ENTRY(alEffectfv);
    QORIN_EFX_ENTRY(alGetEffecti);
    QORIN_EFX_ENTRY(alGetEffectiv);
    QORIN_EFX_ENTRY(alGetEffectf);
    QORIN_EFX_ENTRY(alGetEffectfv);
    QORIN_EFX_ENTRY(alGenFilters);
    QORIN_EFX_ENTRY(alDeleteFilters);
    QORIN_EFX_ENTRY(alIsFilter);
    QORIN_EFX_ENTRY(alFilteri);
    QORIN_EFX_ENTRY(alFilteriv);
    QORIN_EFX_ENTRY(alFilterf);
    QORIN_EFX_ENTRY(alFilterfv);
    QORIN_EFX_ENTRY(alGetFilteri);
    QORIN_EFX_ENTRY(alGetFilteriv);
    QORIN_EFX_ENTRY(alGetFilterf);
    QORIN_EFX_ENTRY(alGetFilterfv);
    QORIN_EFX_ENTRY(alGenAuxiliaryEffectSlots);
    QORIN_EFX_ENTRY(alDeleteAuxiliaryEffectSlots);
    QORIN_EFX_ENTRY(alIsAuxiliaryEffectSlot);
    QORIN_EFX_ENTRY(alAuxiliaryEffectSloti);
    QORIN_EFX_ENTRY(alAuxiliaryEffectSlotiv);
    QORIN_EFX_ENTRY(alAuxiliaryEffectSlotf);
    QORIN_EFX_ENTRY(alAuxiliaryEffectSlotfv);
    QORIN_EFX_ENTRY(alGetAuxiliaryEffectSloti);
    QORIN_EFX_ENTRY(alGetAuxiliaryEffectSlotiv);
    QORIN_EFX_ENTRY(alGetAuxiliaryEffectSlotf);
    QORIN_EFX_ENTRY(alGetAuxiliaryEffectSlotfv);
#undef QORIN_EFX_ENTRY
    if (!all) return false;
    m_efx = std::move(efx);
    return true;
}

// Creates the effect slot and the EAX reverb effect, undoing the earlier steps when a later one
// fails. The two are not joined yet, so nothing is heard until SetEnvironment attaches the effect.
void OpenALDevice::CreateReverb()
{
    m_reverbSlotReady = false;
    // Clears an error left by earlier calls, which would otherwise be taken for a failure of the
    // next one.
    alGetError();
    ALuint slot = 0;
    m_efx->alGenAuxiliaryEffectSlots(1, &slot);
    if (alGetError() != AL_NO_ERROR) return;
    ALuint effect = 0;
    m_efx->alGenEffects(1, &effect);
    if (alGetError() != AL_NO_ERROR) {
        m_efx->alDeleteAuxiliaryEffectSlots(1, &slot);
        return;
    }
    // A driver may offer EFX without this effect type, which shows up as an error on this call.
    m_efx->alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    if (alGetError() != AL_NO_ERROR) {
        m_efx->alDeleteEffects(1, &effect);
        m_efx->alDeleteAuxiliaryEffectSlots(1, &slot);
        return;
    }
    m_effectSlot = slot;
    m_effect = effect;
    m_reverbSlotReady = true;
}

// Has to run while the context is current. The ids and flags are reset at the end, so calling it
// again frees nothing twice.
void OpenALDevice::RemoveReverb()
{
    if (m_efx && m_reverbSlotReady) {
        // Freed whether or not an environment was ever applied: the slot made at open must not
        // outlive its context.
        if (m_reverbApplied) m_efx->alAuxiliaryEffectSloti(m_effectSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        ALuint effect = m_effect, slot = m_effectSlot;
        m_efx->alDeleteEffects(1, &effect);
        m_efx->alDeleteAuxiliaryEffectSlots(1, &slot);
    }
    m_reverbSlotReady = false;
    m_reverbApplied = false;
    m_effect = 0;
    m_effectSlot = 0;
}

// Loads a preset into the effect, with the gain taken from the environment, and attaches it to the
// slot. Returns false when EAX is switched off or the reverb is not there.
bool OpenALDevice::SetEnvironment(const SoundEnvironment& environment)
{
    if (!m_eaxEnabled || !m_efxAvailable || !m_reverbSlotReady || !m_efx) return false;
    EfxReverbProperties p = EnvironmentPreset(environment.preset);
    p.gain = environment.gain;
    const Efx& e = *m_efx;
    const ALuint id = m_effect;
    alGetError();
    e.alEffectf(id, AL_EAXREVERB_DENSITY, p.density);
    e.alEffectf(id, AL_EAXREVERB_DIFFUSION, p.diffusion);
    e.alEffectf(id, AL_EAXREVERB_GAIN, p.gain);
    e.alEffectf(id, AL_EAXREVERB_GAINHF, p.gainHF);
    e.alEffectf(id, AL_EAXREVERB_GAINLF, p.gainLF);
    e.alEffectf(id, AL_EAXREVERB_DECAY_TIME, p.decayTime);
    e.alEffectf(id, AL_EAXREVERB_DECAY_HFRATIO, p.decayHFRatio);
    e.alEffectf(id, AL_EAXREVERB_DECAY_LFRATIO, p.decayLFRatio);
    e.alEffectf(id, AL_EAXREVERB_REFLECTIONS_GAIN, p.reflectionsGain);
    e.alEffectf(id, AL_EAXREVERB_REFLECTIONS_DELAY, p.reflectionsDelay);
    e.alEffectfv(id, AL_EAXREVERB_REFLECTIONS_PAN, p.reflectionsPan);
    e.alEffectf(id, AL_EAXREVERB_LATE_REVERB_GAIN, p.lateReverbGain);
    e.alEffectf(id, AL_EAXREVERB_LATE_REVERB_DELAY, p.lateReverbDelay);
    e.alEffectfv(id, AL_EAXREVERB_LATE_REVERB_PAN, p.lateReverbPan);
    e.alEffectf(id, AL_EAXREVERB_ECHO_TIME, p.echoTime);
    e.alEffectf(id, AL_EAXREVERB_ECHO_DEPTH, p.echoDepth);
    e.alEffectf(id, AL_EAXREVERB_MODULATION_TIME, p.modulationTime);
    e.alEffectf(id, AL_EAXREVERB_MODULATION_DEPTH, p.modulationDepth);
    e.alEffectf(id, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.airAbsorptionGainHF);
    e.alEffectf(id, AL_EAXREVERB_HFREFERENCE, p.hfReference);
    e.alEffectf(id, AL_EAXREVERB_LFREFERENCE, p.lfReference);
    e.alEffectf(id, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.roomRolloffFactor);
    e.alEffecti(id, AL_EAXREVERB_DECAY_HFLIMIT, p.decayHFLimit);
    // OpenAL keeps the first error until it is read, so this one check covers all the settings
    // above. On failure the slot is not touched and goes on with the environment it had.
    if (alGetError() != AL_NO_ERROR) return false;
    // A slot takes a copy of the effect's settings when it is attached, so this is needed after
    // every change, even though the id is the same.
    e.alAuxiliaryEffectSloti(m_effectSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(id));
    m_reverbApplied = true;
    return true;
}

// Reads a selection of settings back from the effect object, not from the slot. The fields not
// queried keep their initial values, as do all of them when there is no reverb.
EfxReverbProperties OpenALDevice::ReadReverb() const
{
    EfxReverbProperties p{};
    if (!m_efx || !m_reverbSlotReady) return p;
    const Efx& e = *m_efx;
    e.alGetEffectf(m_effect, AL_EAXREVERB_DENSITY, &p.density);
    e.alGetEffectf(m_effect, AL_EAXREVERB_DIFFUSION, &p.diffusion);
    e.alGetEffectf(m_effect, AL_EAXREVERB_GAIN, &p.gain);
    e.alGetEffectf(m_effect, AL_EAXREVERB_GAINHF, &p.gainHF);
    e.alGetEffectf(m_effect, AL_EAXREVERB_DECAY_TIME, &p.decayTime);
    e.alGetEffectf(m_effect, AL_EAXREVERB_LATE_REVERB_GAIN, &p.lateReverbGain);
    e.alGetEffecti(m_effect, AL_EAXREVERB_DECAY_HFLIMIT, &p.decayHFLimit);
    return p;
}

// Takes down the output but leaves voices and buffers registered, so that a later OpenOutput and
// SetEnabled(true) can bring them back.
void OpenALDevice::CloseOutput()
{
    // Sources and stream threads go before the context they belong to.
    if (m_enabled && m_device != nullptr)
        for (SoundVoice* voice : std::vector<SoundVoice*>(m_voices))
            voice->OnDeviceEnabled(false);
    // Joined before the context is destroyed, because the thread may be inside alSourcePlay. Its
    // queue goes with it.
    if (m_startThread) {
        m_startThread->RequestStop(true);
        m_startThread->Join();
        m_startThread.reset();
    }
    // Comes after the voices have been told, since OpenAL refuses to delete a buffer that is still
    // attached to a source.
    for (SoundBuffer* buffer : m_buffers)
        buffer->DeleteAlBuffer();
    RemoveReverb();
    // A paused device closes as it is.
    m_canPause = false;
    m_outputPaused = false;
    m_outputUnheard = false;
    ALCcontext* context = alcGetCurrentContext();
    if (context != nullptr) {
        ALCdevice* device = alcGetContextsDevice(context);
        // The context is released from being current before it is destroyed, and its device is
        // closed only after that.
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
    // Kept even if the open fails.
    m_deviceIndex = deviceIndex;
    if (!OpenOutput()) {
        m_enabled = false;
        return false;
    }
    m_enabled = enabled;
    std::vector<ALuint> sources;
    alGetError();
    // Finds out how many sources the driver grants by creating them until one fails or kMaxVoices
    // is reached. All are given back at once; only the count is kept as the voice capacity.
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

// Also run by the destructor. After a first Close there is neither device nor thread, so a second
// one leaves the output alone. Voices unregistered later find no category, which UnregisterVoice
// allows for.
void OpenALDevice::Close()
{
    m_categories.clear();
    if (m_device != nullptr || m_startThread) CloseOutput();
}

bool OpenALDevice::SetEnabled(bool on)
{
    if (on == m_enabled) return true;
    m_enabled = on;
    // Switched off, the sources and then the audio memory go; switched on, every buffer
    // uploads again before its voices start.
    const std::vector<SoundVoice*> voices(m_voices);
    if (!on)
        for (SoundVoice* voice : voices)
            voice->OnDeviceEnabled(false);
    // Walks m_buffers itself, so neither Upload nor DeleteAlBuffer may register or unregister a
    // buffer. Streamed buffers are passed over when switching off.
    for (SoundBuffer* buffer : m_buffers)
        if (on)
            buffer->Upload();
        else if (!buffer->IsStreamed())
            buffer->DeleteAlBuffer();
    if (on)
        for (SoundVoice* voice : voices)
            voice->OnDeviceEnabled(true);
    return true;
}

void OpenALDevice::RegisterVoice(SoundVoice* voice)
{
    // Done before the duplicate test, so registering a known voice again also wakes a paused
    // output and restarts the idle count.
    m_idleUpdates = 0;
    PauseOutput(false);
    if (std::find(m_voices.begin(), m_voices.end(), voice) != m_voices.end()) return;
    m_voices.push_back(voice);
    if (SoundCategory* category = GetCategory(voice->GetCategory())) category->Handles().insert(voice->GetHandle());
}

void OpenALDevice::UnregisterVoice(SoundVoice* voice)
{
    auto it = std::find(m_voices.begin(), m_voices.end(), voice);
    if (it == m_voices.end()) return;
    m_voices.erase(it);
    // Looks the category up by the voice's present id, so that id must be the same as at
    // registration or the handle stays in the old set.
    if (SoundCategory* category = GetCategory(voice->GetCategory())) category->Handles().erase(voice->GetHandle());
}

void OpenALDevice::Update()
{
    if (m_device == nullptr) return;
    // A check may finish a voice whose listener releases other voices: work on a copy and
    // skip what has left the list meanwhile.
    const std::vector<SoundVoice*> voices(m_voices);
    for (SoundVoice* voice : voices)
        if (std::find(m_voices.begin(), m_voices.end(), voice) != m_voices.end()) voice->FrameCheck();
    // On an output nobody hears, a looping voice never ends and so gives no reason to keep
    // running, whereas a one-shot voice must still play out for its end to be noticed. On a real
    // output any voice counts.
    const bool waitedFor = m_outputUnheard ? std::any_of(m_voices.begin(), m_voices.end(),
                                                           [](const SoundVoice* voice) { return !voice->IsLooping(); })
                                           : !m_voices.empty();
    // The pause waits for a run of idle updates, so short gaps between sounds do not stop and
    // restart the device. Resuming is left to RegisterVoice.
    if (waitedFor)
        m_idleUpdates = 0;
    else if (m_idleUpdates < kIdleUpdatesBeforePause)
        ++m_idleUpdates;
    else
        PauseOutput(true);
}

void OpenALDevice::PauseOutput(bool pause)
{
    // Asking for the state it is already in does nothing, so callers need not keep track.
    if (!m_canPause || m_device == nullptr || pause == m_outputPaused) return;
    // Both calls were there when the device opened.
    auto* device = static_cast<ALCdevice*>(m_device);
    if (pause)
        reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"))(device);
    else
        reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"))(device);
    m_outputPaused = pause;
}

// Refreshes each voice even after one has failed: Refresh stands before && so that it is not
// short-circuited away. The result is true only if all succeeded, or if there are no voices.
bool OpenALDevice::RefreshGains()
{
    bool ok = true;
    for (SoundVoice* voice : std::vector<SoundVoice*>(m_voices))
        ok = voice->Refresh() && ok;
    return ok;
}

void OpenALDevice::SetMasterVolume(float volume)
{
    // The same tolerance as for a category, but a change that passes it reaches the voices at
    // once.
    if (std::fabs(volume - m_masterVolume) < 0.0002f) return;
    m_masterVolume = volume;
    RefreshGains();
}

SoundBufferRef OpenALDevice::CreateBuffer(SoundData* data)
{
    // The reference takes hold of the buffer straight away, so the null return below lets it go
    // without further cleanup. Streamed buffers are handed out without an upload.
    SoundBufferRef buffer(new SoundBuffer(*this, data));
    if (data == nullptr || (!buffer->IsStreamed() && !buffer->Upload())) return nullptr;
    return buffer;
}

// The list holds plain pointers and does not own the buffers, so a buffer must be unregistered
// before it is destroyed.
void OpenALDevice::RegisterBuffer(SoundBuffer* buffer)
{
    if (std::find(m_buffers.begin(), m_buffers.end(), buffer) == m_buffers.end()) m_buffers.push_back(buffer);
}

// Fills the gap with the last entry, so the order of the list is not kept.
void OpenALDevice::UnregisterBuffer(SoundBuffer* buffer)
{
    auto it = std::find(m_buffers.begin(), m_buffers.end(), buffer);
    if (it == m_buffers.end()) return;
    *it = m_buffers.back();
    m_buffers.pop_back();
}

// Only decides whether later SetEnvironment calls are accepted; an environment already attached
// stays in the slot.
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
    // While disabled, the index is only remembered for the next OpenOutput.
    if (!m_enabled) return true;
    // Comes before CloseOutput because it clears m_enabled, which keeps CloseOutput from telling
    // the voices a second time. If the new output fails to open, the device stays disabled.
    SetEnabled(false);
    CloseOutput();
    if (!OpenOutput()) return false;
    return SetEnabled(true);
}

// Reopens with the same index after the system's outputs have changed. Disabled devices are left
// alone and do not add to the reopen count.
void OpenALDevice::OnDeviceChange()
{
    if (!m_enabled) return;
    ++m_reopenCount;
    SetEnabled(false);
    CloseOutput();
    if (OpenOutput()) SetEnabled(true);
}

bool OpenALDevice::SetListener(const float velocity[3])
{
    if (m_device == nullptr) return false;
    alListener3f(AL_VELOCITY, velocity[0], velocity[1], velocity[2]);
    // Forward vector, then up vector: looking along -z with y up. It is fixed, so the listener
    // never turns here.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    return true;
}

// Null for an id that was not given to the constructor, and for every id before Open or after
// Close. The map owns the category, so the pointer must not be kept past Close.
SoundCategory* OpenALDevice::GetCategory(std::uint32_t id)
{
    auto it = m_categories.find(id);
    return it == m_categories.end() ? nullptr : it->second.get();
}

// Subscriptions are counted: a listener that subscribes twice is told once per finish but has to
// unsubscribe twice. One whose count has dropped to 0 but is not yet swept out is revived by the
// increment.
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
                // The entry is only marked here, because NotifyFinished may be walking this very
                // list; Compact removes it once no notification is running.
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
                // A handle may land in the cleanup list more than once, which Compact tolerates.
                m_cleanup.push_back(handle);
            }
    Compact();
}

void OpenALDevice::NotifyFinished(std::uint32_t handle)
{
    // A depth and not a flag, since a listener may cause another sound to finish and so enter this
    // function again.
    ++m_notifyDepth;
    auto it = m_finished.find(handle);
    if (it != m_finished.end())
        // By index: a listener may subscribe others while being told.
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            // Copied before the call, as a listener that subscribes can make the vector move its
            // elements. Entries are not removed while the depth is above 0, so the index stays
            // right, and subscribers added meanwhile are told in the same pass.
            const Subscriber s = it->second[i];
            if (s.count != 0) s.listener->OnSoundFinished(handle);
            // Looked up again because the listener may have added handles to the map.
            it = m_finished.find(handle);
            if (it == m_finished.end()) break;
        }
    --m_notifyDepth;
    Compact();
}

// Removes subscribers whose count is 0, and handles left with none. During a notification it
// returns with the cleanup list intact, and the outermost NotifyFinished calls it again.
void OpenALDevice::Compact()
{
    if (m_notifyDepth != 0) return;
    for (std::uint32_t handle : m_cleanup) {
        auto it = m_finished.find(handle);
        if (it == m_finished.end()) continue;
        std::vector<Subscriber>& entry = it->second;
        for (std::size_t i = 0; i < entry.size();)
            if (entry[i].count == 0) {
                // The last entry moves into the gap and i stays put, so the moved entry is tested
                // too: counts 0, 2, 0 become 0, 2 and then 2.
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
