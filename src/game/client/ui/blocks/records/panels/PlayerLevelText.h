// PlayerLevelText (0x100001E2): shows the local player's enumerated value 0x10004CAA as a
// one-based number (token 0x0A1E4142 of table 0x1000001A, variable 0x000545B5 = n + 1) in its
// child 0x100031E5, and, when the game state keeps a record for the value, hands it to the
// marker 0x10003204 and shows the marker instead of the number. Hidden until a local player
// exists; follows the value's changes and drops its listeners when the player goes.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class UIElement_Text;
class WorldEntity;

class PlayerLevelText : public UIElement_Type14, public ECM_Session, public ECM_Physics, public ECM_Client,
                        public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100001E2;
    static constexpr UIElementID kNumberText = 0x100031E5, kRecordMarker = 0x10003204;
    static constexpr PropertyID kLevel = 0x10004CAA;
    // Where the marker takes the record: the shared item DataID property.
    static constexpr PropertyID kMarkerRecord = 0x10000421;
    static constexpr std::uint32_t kNumberToken = 0x0A1E4142, kNumberTable = 0x1000001A, kNumberVariable = 0x000545B5;

    PlayerLevelText(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerLevelText() override;

    void UpdateChildren() override;
    bool Attach();
    void Refresh();
    // The number text of a value: the value plus one.
    static StringInfo NumberText(std::uint32_t level);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    UIElement_Text* GetNumberText() const { return m_numberText; }
    UIElement* GetRecordMarker() const { return m_recordMarker; }

private:
    void Unbind();

    UIElement_Text* m_numberText = nullptr;
    UIElement* m_recordMarker = nullptr;
    InstanceID m_playerId = kInvalidEntityInstanceID;
};
