/*
 * Lights the LEDs through a library loaded at run time, white normally and red while the player's
 * alert property is true. Create starts the lighting at once if a local player exists, otherwise
 * on the login notice; Start also needs the player's option to be on. Property callbacks then
 * change the colour, and the player-gone notice stops the lighting. Access to the player goes
 * through a replaceable host, and m_enabled is set just while the library is initialised.
 */
#include "engine/client/cinputmap/peripherals/LedLighting.h"

#include <new>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "platform/kernel/ModuleRegistry.h"

namespace {

LedLighting* g_instance = nullptr;

bool ReadPlainBool(WorldEntity* player, PropertyID id, bool& out)
{
    PropertyValue value;
    return EntityProperties::Inq(player, id, value) && value.GetBool(out);
}

LedLighting::OptionReader g_reader = &ReadPlainBool;

class EntityPlayerHost final : public LedLighting::PlayerHost {
public:
    WorldEntity* LocalPlayer() override { return GetLocalPlayerEntity(); }
    bool ReadOption(WorldEntity* player, bool& on) override
    {
        // Goes through g_reader, so a reader installed later takes effect on the next read.
        return g_reader(player, LedLighting::kOptionProperty, on);
    }
    void AddAlertListener(WorldEntity* player, PropertyObserver* observer) override
    {
        EntityProperties::AddListener(player, LedLighting::kAlertProperty, observer, false);
    }
    void RemoveListeners(WorldEntity* player, PropertyObserver* observer) override
    {
        EntityProperties::RemoveAllListeners(player, observer);
    }
    void WatchPlayerGone(WorldEntity* player, ECM_Physics* listener) override
    {
        // The notice system names an entity by the address of its WorldEntity.
        ECM_Physics::SubscribeToSource(reinterpret_cast<Entity*>(player), ECM_Physics::kId_0000001F, listener);
    }
};

EntityPlayerHost g_entityHost;
LedLighting::PlayerHost* g_host = &g_entityHost;

} // namespace

void LedLighting::SetOptionReader(OptionReader reader)
{
    g_reader = reader != nullptr ? reader : &ReadPlainBool;
}

bool LedLighting::HasBuiltInPlayerHost()
{
    return g_host == &g_entityHost;
}

void LedLighting::SetPlayerHost(PlayerHost* host)
{
    g_host = host != nullptr ? host : &g_entityHost;
}

LedLighting* LedLighting::Create()
{
    if (g_instance != nullptr) return g_instance;
    g_instance = new (std::nothrow) LedLighting();
    if (g_instance == nullptr) return nullptr;
    // Start may decline, for instance with the option off; the instance is returned all the same,
    // with lighting disabled.
    if (g_host->LocalPlayer() != nullptr) {
        g_instance->Start();
    } else {
        g_instance->m_waitingForPlayer = true;
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, g_instance);
    }
    return g_instance;
}

LedLighting* LedLighting::Get()
{
    return g_instance;
}

void LedLighting::Destroy()
{
    if (g_instance == nullptr) return;
    // Stop resets the lights and releases the library, which the destructor does not do; the
    // destructor then clears g_instance.
    if (g_instance->m_enabled) g_instance->Stop();
    delete g_instance;
}

// Tests by loading the library and letting it go again. True means that it loads, not that the
// entry points Start needs are present.
bool LedLighting::IsLibraryAvailable()
{
    HMODULE module = platform::LoadLibrary(kLibraryName);
    if (module == nullptr) return false;
    platform::FreeLibrary(module);
    return true;
}

LedLighting::~LedLighting()
{
    if (m_player != nullptr) g_host->RemoveListeners(m_player, this);
    FreeLibrary();
    if (g_instance == this) g_instance = nullptr;
}

bool LedLighting::OptionSet(WorldEntity* player) const
{
    bool on = false;
    // An option that cannot be read counts as off.
    return player != nullptr && g_host->ReadOption(player, on) && on;
}

void LedLighting::Start()
{
    WorldEntity* player = g_host->LocalPlayer();
    if (!OptionSet(player)) return;
    // A library kept from an earlier start that failed to initialise is reused with its entry
    // points.
    if (m_library == nullptr) {
        HMODULE module = platform::LoadLibrary(kLibraryName);
        if (module == nullptr) return;
        m_library = module;
        m_initialize = platform::ProcAs<Call>(platform::GetProcAddress(module, "LFX_Initialize"));
        m_release = platform::ProcAs<Call>(platform::GetProcAddress(module, "LFX_Release"));
        m_reset = platform::ProcAs<Call>(platform::GetProcAddress(module, "LFX_Reset"));
        m_update = platform::ProcAs<Call>(platform::GetProcAddress(module, "LFX_Update"));
        m_light = platform::ProcAs<LightCall>(platform::GetProcAddress(module, "LFX_Light"));
        // Calling an entry point that is not there would crash: such a library counts as missing.
        if (m_initialize == nullptr || m_release == nullptr || m_reset == nullptr || m_update == nullptr ||
            m_light == nullptr) {
            FreeLibrary();
            return;
        }
    }
    if (m_initialize() != 0) return; // stays loaded, lighting off
    // Set before SetColor, which refuses to work while lighting is disabled.
    m_enabled = true;
    m_reset();
    SetColor(kWhite, kFullBrightness);
    // Restarting for the same player must not add a second alert listener; a different player
    // first loses the old one.
    if (m_player != player) {
        if (m_player != nullptr) g_host->RemoveListeners(m_player, this);
        m_player = player;
        g_host->AddAlertListener(player, this);
    }
    g_host->WatchPlayerGone(player, this);
}

void LedLighting::Stop()
{
    if (m_library == nullptr) {
        m_enabled = false;
        return;
    }
    if (m_enabled) {
        // The reset is sent with an update before the release, and all three calls must come
        // before FreeLibrary clears the entry points.
        m_reset();
        m_update();
        m_release();
        DetachAll();
        m_waitingForPlayer = false;
        // m_player is null when the player-gone notice has just cleared it, so the current local
        // player is used if there is one.
        if (WorldEntity* player = m_player != nullptr ? m_player : g_host->LocalPlayer())
            g_host->RemoveListeners(player, this);
        m_player = nullptr;
    }
    // Also reached with lighting disabled, to unload a library that was loaded but did not
    // initialise.
    FreeLibrary();
    m_enabled = false;
}

void LedLighting::SetEnabled(bool enabled)
{
    // Acts on a change of state alone. Start can leave m_enabled false, in which case a later call
    // with true tries again.
    if (enabled && !m_enabled)
        Start();
    else if (!enabled && m_enabled)
        Stop();
}

bool LedLighting::SetColor(std::uint32_t colour, std::uint32_t brightness)
{
    // The option is read again for each colour, so switching it off blocks further changes even
    // before Stop.
    if (!m_enabled || m_light == nullptr || !OptionSet(g_host->LocalPlayer())) return false;
    // Colour and brightness share one word, so they must occupy separate bits. The update is sent
    // even if setting the light failed, and success needs both calls to return 0.
    const bool lit = m_light(kAllLights, colour | brightness) == 0;
    return m_update() == 0 && lit;
}

void LedLighting::RecvNotice_LoginFinished()
{
    // Without a player the subscription stays, leaving the start to a later login notice.
    if (g_host->LocalPlayer() == nullptr) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waitingForPlayer = false;
    Start();
}

void LedLighting::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // Reverses the cast made in WatchPlayerGone, which passes the WorldEntity's address as an
    // Entity.
    auto* player = reinterpret_cast<WorldEntity*>(source);
    if (player != nullptr) g_host->RemoveListeners(player, this);
    // Cleared before Stop so that it does not reach the departed player through m_player.
    if (player == m_player) m_player = nullptr;
    Stop();
}

void LedLighting::OnAlert(const PropertyValue& value)
{
    if (value.GetPropertyID() != kAlertProperty || !m_enabled) return;
    bool on = false;
    // A value that is not a bool, or cannot be read as one, counts as no alert and gives white.
    const bool red = value.GetType() == PropertyType::Bool && value.GetBool(on) && on;
    SetColor(red ? kRed : kWhite, kFullBrightness);
    m_update();
}

void LedLighting::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnAlert(value);
}

// The old value is ignored, so the colour follows the new one just as it does when the property is
// first added.
void LedLighting::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnAlert(newValue);
}

void LedLighting::FreeLibrary()
{
    // The handle is nulled as it is passed on, so a second call does not unload twice. The
    // platform qualifier is needed because this method hides the function of the same name.
    if (m_library != nullptr) platform::FreeLibrary(std::exchange(m_library, nullptr));
    // These pointed into the unloaded module; SetColor and Start test for null before using them.
    m_initialize = m_release = m_reset = m_update = nullptr;
    m_light = nullptr;
}
