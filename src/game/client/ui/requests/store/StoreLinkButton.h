// StoreLinkButton (0x10000223): a store link whose visibility also follows its offer's store id:
// the store's answer for the id when the player attaches, then the store's notice for that id.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/requests/store/StoreLinkElement.h"

class StoreLinkButton : public StoreLinkElement, public ECM_Game37 {
public:
    static constexpr std::uint32_t kClassId = 0x10000223;
    // The offer's store id, on the offer's database object.
    static constexpr PropertyID kStoreId = 0x10002C24;

    StoreLinkButton(LayoutDesc* layout, const ElementDesc& desc);
    ~StoreLinkButton() override;

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void RecvNotice_100004DD(std::int32_t storeId, bool show) override;

    bool HasStoreId() const { return m_hasStoreId; }
    std::int32_t GetStoreId() const { return m_storeId; }

private:
    void FollowStoreId();
    void StopFollowing();

    std::int32_t m_storeId = 0;
    bool m_hasStoreId = false;
    bool m_subscribed = false;
};
