// What the item roll windows ask of the game scripts and the game data: item counts (0x092E0007),
// the acknowledgement of a shown result (0x0E7D000F), the release of a source's pending roll
// (0x0E7D0006), the feature gate (0x0BD60006) and the world property a key watches (0x0BD60011),
// an item's rarity word and the player's table of rarity states. The choice a player makes goes
// to the script the start-up role table (TradeRoleIds) names; without one the default logs it.
// Tests install their own. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/shared/entity/InstanceID.h"

class UIElement;
using PropertyID = std::uint32_t;
using UIElementID = std::uint32_t;
using DID = std::uint32_t;

class ItemRollScripts {
public:
    static constexpr PropertyID kRarityList = 0x10005505, kRarityKey = 0x10005507, kRarityState = 0x10005506;
    static constexpr PropertyID kSourceStock = 0x1000552E;

    virtual ~ItemRollScripts() = default;
    virtual std::int32_t Count(DID item);                            // 0x092E0007
    virtual void Acknowledge(DID result, std::uint32_t quantity);    // 0x0E7D000F
    virtual void ReleasePending(InstanceID source);                  // 0x0E7D0006
    virtual bool Allows(std::int32_t key);                           // 0x0BD60006
    virtual PropertyID WatchedProperty(std::int32_t key);            // 0x0BD60011
    virtual void Choose(DID choice);
    // Whether the key binding of a command code fired: the UI hands the window a code only when
    // its binding fired, so the answer is yes.
    virtual bool KeyFired(std::uint32_t code);
    // The source's int property 0x1000552E is positive.
    virtual bool SourceHasStock(InstanceID source);
    // The player's list property 0x10005505: (rarity word, visual state) pairs.
    virtual std::vector<std::pair<std::uint32_t, std::uint32_t>> RarityStates();
    // A row of the window's layout (no parent); null when the layout has none.
    virtual UIElement* CreateRowElement(std::uint32_t layoutKey, UIElementID rowId);
    // The time the spin is measured in, in seconds.
    virtual double Now();

    static ItemRollScripts& Get();
    // Null restores the default.
    static void Set(ItemRollScripts* scripts);
};
