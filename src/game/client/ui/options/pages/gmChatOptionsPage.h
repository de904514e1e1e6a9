// The chat tab: a few chat settings of the local player, then one colour row per chat type the
// player can receive. It re-applies the list filter whenever world property 563 changes (a row
// is tied to it).
#pragma once

#include <span>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmChatOptionsPage final : public gmOptionsPage, public PropertyObserver {
public:
    static constexpr PropertyID kFilterWorldProperty = 563, kPlayerKind = 0x1000019B;
    static constexpr std::uint32_t kHeaderToken = 0x01111022, kColourTable = 0x1000007B;

    struct ColourRowDesc {
        std::uint32_t low, high;
        std::uint32_t label, tooltip;                 // tokens, or
        const char* labelName = nullptr;              // token names hashed when built
        const char* tooltipName = nullptr;
    };

    gmChatOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    ~gmChatOptionsPage() override;
    void BuildPage() override;
    // A colour row for the chat type when the player's mask has one of its bits.
    void AddChatColourRow(std::uint64_t playerMask, std::uint64_t rowMask, std::uint32_t label, std::uint32_t tooltip);

    void OnPropertyAdded(void*, const PropertyValue&) override { Refilter(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refilter(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refilter(); }

    static std::span<const OptionRowDesc> Rows();
    static std::span<const ColourRowDesc> ColourRows();

private:
    void Refilter();

    bool m_observing = false;
};
