// CategoryRecordList (0x1000009C): a grouped list of the records of a game data collection, one
// header per record category. It rebuilds when the local player comes and when the player's
// property 0x10000ECC changes; two layout properties name its page buttons. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/records/lists/GroupedContentList.h"

class WorldEntity;

class CategoryRecordList : public GroupedContentList, public ECM_Session, public ECM_Physics, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000009C;
    static constexpr PropertyID kBackwardButton = 0x10000422, kForwardButton = 0x10001000;
    static constexpr PropertyID kCollectionProperty = 0x10000ECC, kCategory = 0x10000243, kRecordId = 0x10000E07;
    static constexpr std::uint32_t kLayoutKey = 0x1000005C, kHeaderElement = 0x1000006A, kEntryElement = 0x1000005E;
    static constexpr std::uint32_t kCategoryNames = 0x10000034, kEntryStateFlag = 0x80;
    // The headers' texts take their content in layout mode 2.
    static constexpr std::uint32_t kHeaderContentSource = 2;

    CategoryRecordList(LayoutDesc* layout, const ElementDesc& desc);
    ~CategoryRecordList() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void ApplyProperty(const PropertyValue& value) override;

    void Rebuild();

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

protected:
    UIElement* CreateHeader(std::uint32_t category) override;

private:
    void AttachToPlayer(WorldEntity* player);
    void Detach();
    void BindButtons();

    UIElementID m_forward = 0, m_backward = 0;
    InstanceID m_playerId = kInvalidEntityInstanceID;
};
