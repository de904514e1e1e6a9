// EntityPortrait (0x10000131): the image of the player's current entity of a kind (the entity
// panel's kind), picked from the element's image table by the entity's category (category 0's
// image when its own has none), and the entity's "seen" marker: shown, the portrait takes the
// marked state while the flag is set and clears the flag once seen; hidden, it clears it.
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class EntityPortrait : public UIElement_Type14, public ECM_Physics, public ECM_Game52 {
public:
    static constexpr std::uint32_t kClassId = 0x10000131;
    static constexpr UIElementID kImageId = 0x1000195D, kKindTextId = 0x10001949;
    static constexpr PropertyID kKindProperty = 0x1000236C, kImageTable = 0x100023EA, kImageCategory = 0x100023E5,
                                kImageDid = 0x100023E6, kCategory = 0x10000A01, kSeenFlag = 0x100029B2;
    static constexpr std::uint32_t kKindToken = 0x0DBF22E4, kTexts = 0x10000074;
    static constexpr StateID kMarkedState = 0x1000022A, kPlainState = 11;

    EntityPortrait(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityPortrait() override;

    void SetVisible(bool visible) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_10000286() override;
    void RecvNotice_100002C7(std::int32_t kind, std::uint64_t entity) override;

    void SetEntity(InstanceID id);
    void ShowImage();
    void UpdateSeenMarker();
    void MarkSeen();
    void BuildImageTable();
    // The table's image for a category, else category 0's, else the invalid id.
    DID ImageFor(std::uint32_t category) const;

    InstanceID GetEntity() const { return m_entity; }
    InstanceID GetPendingEntity() const { return m_pendingEntity; }
    std::int32_t GetKind() const;

private:
    InstanceID m_entity = kInvalidEntityInstanceID;
    InstanceID m_pendingEntity = kInvalidEntityInstanceID;
    std::unordered_map<std::uint32_t, DID> m_images;
};
