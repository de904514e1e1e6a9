/*
 * Translates between the clock's GameTimePropertyValue and the engine's PropertyValue, in both
 * directions. Outgoing notices, sets and registrations fetch the source, convert the value and
 * forward it; calls coming back from the source are answered from m_provider or handed on to
 * m_observer. Methods that use the source keep it in a SourceHold until they return, so a
 * looked-up reference is given back on every path. Both clock pointers are borrowed and stay null
 * until a clock registers or listens.
 */
#include "engine/client/reziruza/GameTimeWorldBridge.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/SkyDesc.h"

namespace {

// Releases the source reference a lookup gave.
struct SourceHold {
    WorldPropertySource* source;
    // True only for a source that came from the lookup. One passed to the constructor carries no
    // reference for the caller, and releasing it here would take away somebody else's.
    bool owned;
    ~SourceHold()
    {
        if (owned && source != nullptr) source->Release();
    }
};

} // namespace

// No reference is taken on a source passed in, so it must outlive the bridge, whose destructor
// still calls it.
GameTimeWorldBridge::GameTimeWorldBridge(WorldPropertySource* source) : m_source(source) {}

GameTimeWorldBridge::~GameTimeWorldBridge()
{
    // The source was given this object's address, so it must drop it before the bridge goes away.
    if (m_provider != nullptr) UnregisterProvider(*m_provider);
    if (m_observer != nullptr) {
        const SourceHold hold{Source(), m_source == nullptr};
        // The bridge keeps no list of the ids it listens to, so it withdraws from all of them at
        // once.
        if (hold.source != nullptr) hold.source->RemoveAllListeners(this);
    }
}

WorldPropertySource* GameTimeWorldBridge::Source() const
{
    return m_source != nullptr ? m_source : GetWorldPropertySource();
}

bool GameTimeWorldBridge::ToPropertyValue(const GameTimePropertyValue& in, PropertyValue& out)
{
    // out is replaced even when the conversion then fails, so use it only after a true result.
    out = PropertyValue(in.id);
    switch (in.type) {
    case GameTimePropertyValue::kFloat: return out.SetFloat(in.floatValue);
    case GameTimePropertyValue::kBool: return out.SetBool(in.boolValue);
    case GameTimePropertyValue::kEnum: return out.SetEnum(in.enumValue);
    default: return false;
    }
}

bool GameTimeWorldBridge::FromPropertyValue(const PropertyValue& in, GameTimePropertyValue& out)
{
    out = GameTimePropertyValue{};
    out.id = in.GetPropertyID();
    switch (in.GetType()) {
    case PropertyType::Float: out.type = GameTimePropertyValue::kFloat; return in.GetFloat(out.floatValue);
    case PropertyType::Bool: out.type = GameTimePropertyValue::kBool; return in.GetBool(out.boolValue);
    case PropertyType::Enum: out.type = GameTimePropertyValue::kEnum; return in.GetEnum(out.enumValue);
    default: return false;
    }
}

void GameTimeWorldBridge::RegisterProvider(GameTime& provider)
{
    const SourceHold hold{Source(), m_source == nullptr};
    // Set before AddProvider, so a query made from inside that call already finds the clock.
    m_provider = &provider;
    if (hold.source != nullptr) hold.source->AddProvider(this);
}

void GameTimeWorldBridge::UnregisterProvider(GameTime& provider)
{
    // A clock that is not the registered one is ignored and cannot withdraw another's
    // registration.
    if (m_provider != &provider) return;
    const SourceHold hold{Source(), m_source == nullptr};
    if (hold.source != nullptr) hold.source->RemoveProvider(this);
    // Cleared last: a query made during RemoveProvider is still answered.
    m_provider = nullptr;
}

void GameTimeWorldBridge::NotifyPropertyAdded(const GameTimePropertyValue& value)
{
    PropertyValue converted;
    const SourceHold hold{Source(), m_source == nullptr};
    if (hold.source != nullptr && ToPropertyValue(value, converted)) hold.source->AnnounceAdded(converted);
}

void GameTimeWorldBridge::NotifyPropertyChanged(const GameTimePropertyValue& oldValue,
                                                const GameTimePropertyValue& newValue)
{
    PropertyValue oldConverted;
    PropertyValue newConverted;
    const SourceHold hold{Source(), m_source == nullptr};
    // Both values must convert; a change with only one usable side is not announced at all.
    if (hold.source != nullptr && ToPropertyValue(oldValue, oldConverted) && ToPropertyValue(newValue, newConverted))
        hold.source->AnnounceChanged(oldConverted, newConverted);
}

void GameTimeWorldBridge::NotifyPropertyRemoved(const GameTimePropertyValue& value)
{
    PropertyValue converted;
    const SourceHold hold{Source(), m_source == nullptr};
    if (hold.source != nullptr && ToPropertyValue(value, converted)) hold.source->AnnounceRemoved(converted);
}

bool GameTimeWorldBridge::SetWorldProperty(const GameTimePropertyValue& value)
{
    PropertyValue converted;
    const SourceHold hold{Source(), m_source == nullptr};
    // False covers three cases: no source, a value that cannot be converted, and a source that
    // refuses the set.
    return hold.source != nullptr && ToPropertyValue(value, converted) && hold.source->Set(converted);
}

void GameTimeWorldBridge::AddListener(std::uint32_t propertyId, GameTime& observer)
{
    const SourceHold hold{Source(), m_source == nullptr};
    // One observer serves all ids, so the notices of every id go to the clock that called last.
    m_observer = &observer;
    if (hold.source != nullptr) hold.source->AddListener(propertyId, this);
}

void GameTimeWorldBridge::RemoveListener(std::uint32_t propertyId, GameTime& observer)
{
    // m_observer stays set after a removal because other ids may still be listened to; the
    // destructor clears up what remains.
    if (m_observer != &observer) return;
    const SourceHold hold{Source(), m_source == nullptr};
    if (hold.source != nullptr) hold.source->RemoveListener(propertyId, this);
}

bool GameTimeWorldBridge::PickDailySelection(std::int32_t absoluteDay, std::uint32_t current, std::uint32_t& selection)
{
    // Region 1's sky descriptor decides the day for every region, so all clients sharing the
    // calendar agree whatever region they are in.
    DID id = InvalidDID;
    if (!GetRegionSkyDescID(1, id) || id == InvalidDID) return false;
    SkyDesc* desc = GetDBObjectAs<SkyDesc>(id);
    if (desc == nullptr) return false;
    // The cast wraps a negative day: -1 is passed as 4294967295. selection is written only here,
    // so it keeps its old value whenever the answer is false.
    selection = desc->PickNextDayOn(static_cast<std::uint32_t>(absoluteDay), current);
    desc->Release();
    return true;
}

void GameTimeWorldBridge::GetPropertyIDs(Buffer<PropertyID>& out)
{
    if (m_provider == nullptr) return;
    // The clock lists plain numbers, which are appended to out one by one; entries already in out
    // stay.
    Buffer<std::uint32_t> ids;
    m_provider->ListProperties(ids);
    for (std::uint32_t id : ids)
        out.Add(id);
}

bool GameTimeWorldBridge::Has(PropertyID id)
{
    return m_provider != nullptr && m_provider->HasProperty(id);
}

bool GameTimeWorldBridge::Inq(PropertyID id, PropertyValue& out)
{
    GameTimePropertyValue value;
    // The tests run in order, so out is untouched unless the clock has the property.
    return m_provider != nullptr && m_provider->GetProperty(id, value) && ToPropertyValue(value, out);
}

void GameTimeWorldBridge::OnPropertyAdded(void*, const PropertyValue& value)
{
    GameTimePropertyValue converted;
    // The owner argument is ignored, and a value of a type other than float, bool or enum is
    // dropped.
    if (m_observer != nullptr && FromPropertyValue(value, converted)) m_observer->OnPropertyAdded(converted);
}

void GameTimeWorldBridge::OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    GameTimePropertyValue oldConverted;
    GameTimePropertyValue newConverted;
    if (m_observer != nullptr && FromPropertyValue(oldValue, oldConverted) && FromPropertyValue(newValue, newConverted))
        m_observer->OnPropertyChanged(oldConverted, newConverted);
}

void GameTimeWorldBridge::OnPropertyRemoved(void*, const PropertyValue& value)
{
    GameTimePropertyValue converted;
    if (m_observer != nullptr && FromPropertyValue(value, converted)) m_observer->OnPropertyRemoved(converted);
}
