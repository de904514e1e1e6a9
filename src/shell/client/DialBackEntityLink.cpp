/*
 * Keeps at most one property listener on one world entity, plus one notice subscription, and
 * forwards what arrives to the active graphics core's dial-back listener. Entities are looked up
 * again by instance id at each call, so no entity pointer is held between calls. Added and changed
 * values share one path through Describe, which reduces a value to a type and a word.
 */
#include "shell/client/DialBackEntityLink.h"

#include "core/log/LogSystem.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"

DialBackEntityLink::~DialBackEntityLink()
{
    // Passing m_watched itself matches the current watch, so this drops it, and removes no
    // listener when it is 0.
    WatchProperty(m_watched, m_property, false);
    SubscribeNotice(false);
}

void DialBackEntityLink::SubscribeNotice(bool subscribe)
{
    // Repeated calls with the same state stop here, so the destructor can unsubscribe
    // unconditionally.
    if (subscribe == m_subscribed) return;
    if (subscribe) ECM_Physics::Subscribe(ECM_Physics::kId_00000003, this);
    else ECM_Physics::Unsubscribe(ECM_Physics::kId_00000003, this);
    m_subscribed = subscribe;
}

bool DialBackEntityLink::HasEntity(std::uint64_t instance)
{
    return GetEntityByInstanceID(instance) != nullptr;
}

bool DialBackEntityLink::ReadProperty(std::uint64_t instance, std::uint32_t property, std::uint32_t& type,
                                      std::uint32_t& word)
{
    PropertyValue value;
    // On failure type and word keep the caller's values.
    if (!EntityProperties::Inq(GetEntityByInstanceID(instance), property, value)) return false;
    Describe(value, type, word);
    return true;
}

void DialBackEntityLink::WatchProperty(std::uint64_t instance, std::uint32_t property, bool watch)
{
    if (!watch) {
        if (m_watched != 0 && m_watched == instance)
            EntityProperties::RemoveListener(GetEntityByInstanceID(m_watched), m_property, this);
        if (m_watched == instance) m_watched = 0;
        return;
    }
    // The old watch goes first, while m_watched and m_property still name it; if AddListener then
    // fails, nothing is watched.
    WatchProperty(m_watched, m_property, false);
    if (EntityProperties::AddListener(GetEntityByInstanceID(instance), property, this, false)) {
        m_watched = instance;
        m_property = property;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RENDER|  Graphics dial-back follows property 0x%X of entity 0x%016llX\n", property,
                         static_cast<unsigned long long>(instance));
    }
}

void DialBackEntityLink::RecvNotice_00000003(std::uint32_t low, std::uint32_t high)
{
    // The cast comes before the shift so the high half survives: high 1 and low 2 give
    // 0x0000000100000002.
    if (GraphicsCore* core = GetActiveGraphicsCore())
        core->DialBackListener().OnPhysicsNotice3(static_cast<std::uint64_t>(high) << 32 | low);
}

void DialBackEntityLink::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnPropertyChanged(nullptr, value, value);
}

void DialBackEntityLink::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    GraphicsCore* core = GetActiveGraphicsCore();
    if (core == nullptr) return;
    std::uint32_t type = 0, word = 0;
    Describe(newValue, type, word);
    core->DialBackListener().OnPropertyValue(newValue.GetPropertyID(), type, word);
}

// A removed value no longer asks for the dial-back.
void DialBackEntityLink::OnPropertyRemoved(void*, const PropertyValue&)
{
    if (GraphicsCore* core = GetActiveGraphicsCore()) core->DialBackListener().OnLastNotification();
}

void DialBackEntityLink::Describe(const PropertyValue& value, std::uint32_t& type, std::uint32_t& word)
{
    type = static_cast<std::uint32_t>(value.GetType());
    word = 0;
    bool on = false;
    if (value.GetType() == PropertyType::Bool && value.GetBool(on)) word = on ? 1 : 0;
}
