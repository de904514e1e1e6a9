// What lets "Render.DialBackGraphics" follow a world entity: the ECM_Physics notice 3 (a new
// player object) handed to the active graphics core's listener, and the entity's property
// reads and change notices that listener asks for. One link serves the running client; the
// render engine reaches it through the shell's render neighbours. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class DialBackEntityLink final : public ECM_Physics, private PropertyObserver {
public:
    ~DialBackEntityLink() override;

    void SubscribeNotice(bool subscribe);
    bool HasEntity(std::uint64_t instance);
    // A bool value gives type 21 and its word 0 or 1; any other value gives its type and 0.
    bool ReadProperty(std::uint64_t instance, std::uint32_t property, std::uint32_t& type, std::uint32_t& word);
    void WatchProperty(std::uint64_t instance, std::uint32_t property, bool watch);

    void RecvNotice_00000003(std::uint32_t low, std::uint32_t high) override;

private:
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    static void Describe(const PropertyValue& value, std::uint32_t& type, std::uint32_t& word);

    bool m_subscribed = false;
    std::uint64_t m_watched = 0;
    std::uint32_t m_property = 0;
};
