// TradeScripts: what the trade window asks of the game scripts (package 0x017F and the money
// and message scripts), the entries it makes and the dialog queue. The default calls the scripts
// by id and makes entries from the mapped layout; tests install their own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class CounterTable;
class PropertyCollection;
class UIElement;
class WorldEntity;
using UIElementID = std::uint32_t;

class TradeScripts {
public:
    virtual ~TradeScripts() = default;

    // 0x017F0001 (accept the partner's request), 0x017F0002 (decline or cancel), 0x017F0003 and
    // 0x017F0004 (accept, take the acceptance back), 0x017F0005 (offer an item), 0x017F0006 (the
    // three amounts), 0x017F0007 (take an item back), 0x017F0008 (whether an item may be offered).
    virtual void AcceptRequest(WorldEntity* player, InstanceID partner);
    virtual void Cancel(WorldEntity* player);
    virtual void Accept(WorldEntity* player, bool accepted);
    virtual void OfferItem(WorldEntity* player, InstanceID item);
    virtual void OfferMoney(WorldEntity* player, const CounterTable& amounts);
    virtual void TakeBack(WorldEntity* player, InstanceID item);
    virtual bool MayOffer(InstanceID item);
    // 0x010C0001.
    virtual void ShowGameMessage(std::uint32_t message);
    // 0x01940003 (the total of the amounts), 0x01940004 (the player's purse), 0x07B90026 (a
    // message id when money may not be moved now).
    virtual std::uint32_t Total(const CounterTable& amounts);
    virtual std::uint32_t Purse(WorldEntity* player);
    virtual std::uint32_t Availability(WorldEntity* player);
    // An entry of layout key 0x1000004A, no parent; null when it cannot be made.
    virtual UIElement* MakeEntry(UIElementID id);
    virtual double Now();
    virtual std::uint32_t ShowDialog(const PropertyCollection& description);
    virtual void CloseDialog(std::uint32_t request);
    virtual bool DialogAnswer(std::uint32_t request, PropertyCollection& out);

    static TradeScripts& Get();
    // Null restores the default.
    static void Set(TradeScripts* scripts);
};
