// CurrencyBalanceElement (0x100001CB): the local player's balance of the element's currency,
// read from the game scripts when the player appears and kept current by the balance notice
// 0x100003C2 of that currency. Main thread only.
#pragma once

#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"

class CurrencyBalanceElement : public CurrencyCostElement, public EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x100001CB;

    CurrencyBalanceElement(LayoutDesc* layout, const ElementDesc& desc);
    ~CurrencyBalanceElement() override;

    void UpdateSubscription() override;
    void RecvNotice_100003C2(std::int32_t currency, std::int32_t value, std::int32_t) override;
    virtual void ReadBalance(WorldEntity* player);

    void OnEntityAttached(WorldEntity* entity) override { ReadBalance(entity); }
    void OnEntityDetached(WorldEntity*) override {}
};
