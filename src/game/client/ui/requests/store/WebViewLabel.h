// WebViewLabel (0x10000188): a label that shows the local player's integer 0x10003888: hidden
// while it is 0 (or absent), else a text of string table 0x10000025 naming the value through
// the game scripts (0x01940005; the token chosen by 0x09E7000C). It attaches to the player at
// once, or at the player's login notice, follows every change of the value and lets go when
// the player leaves the world or the label goes. It is a store link: never shown while the store
// is unavailable. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/requests/store/StoreLinkElement.h"

class WorldEntity;

class WebViewLabel : public StoreLinkElement, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000188;
    static constexpr PropertyID kShownValue = 0x10003888;
    static constexpr std::uint32_t kTextTable = 0x10000025;
    static constexpr std::uint32_t kOnToken = 0x0D495055;
    static constexpr std::uint32_t kOffToken = 0x05FC1265;
    static constexpr std::uint32_t kNameVariable = 0x04624A34;

    WebViewLabel(LayoutDesc* layout, const ElementDesc& desc);
    ~WebViewLabel() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    void AttachToEntity(WorldEntity* entity);
    void DetachFromEntity();
    void ShowValue(std::int32_t value);

private:
    void OnValue(void* owner, const PropertyValue& value);

    InstanceID m_entityId = kInvalidEntityInstanceID;
};
