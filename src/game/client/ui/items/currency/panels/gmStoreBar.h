// gmStoreBar: the bar of store buttons. Two of them toggle the currency purchase panel and the
// barter panel (each by the open or close notice, whichever its element's state on screen asks
// for); the others send the game UI's store requests. The bar shows only while the game allows
// the store (feature key 144), and hides when the key's world property changes while the game
// refuses it. Main thread only.
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class gmStoreBar : public GameUIPanel, public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000EF, kUpdateKind = 6;
    static constexpr UIElementID kBar = 0x1000344C, kPurchaseButton = 0x10003452, kPurchasePanel = 0x10003453;
    static constexpr UIElementID kBarterButton = 0x10003478, kBarterPanel = 0x10003473;
    static constexpr UIElementID kOfferButtons[4] = {0x10003A67, 0x10003A69, 0x10003A6B, 0x10003A6D};
    static constexpr UIElementID kRequestButtons[3] = {0x10003A71, 0x10003A72, 0x10003A73};
    static constexpr std::int32_t kRequestValues[3] = {8, 9, 11};
    static constexpr PropertyID kOfferData = 0x10005E18;
    static constexpr std::uint32_t kOpenCode = 0x1000023A, kRequestCode = 0x10000238;

    explicit gmStoreBar(UIMessageHandlerBase* host);
    ~gmStoreBar() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t code) override;

    // Closes the element when it is up on screen, else opens it, by the game UI's notices.
    void ToggleWindow(UIElementID elementId);
    // Puts the bar's bottom right corner at (x + widthOffset, y).
    void PlaceAt(std::int32_t x, std::int32_t y, std::int32_t widthOffset);

    void OnPropertyAdded(void*, const PropertyValue& value) override { OnWorldProperty(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnWorldProperty(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnWorldProperty(value.GetPropertyID()); }

    PropertyID GetWatchedProperty() const { return m_watched; }

private:
    void OnWorldProperty(PropertyID id);

    PropertyID m_watched = 0;
};
