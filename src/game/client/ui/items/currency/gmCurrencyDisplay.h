// gmCurrencyDisplay (0x100001F8): a text showing the local player's amount of the store's
// currency, kept current by the item count notices and the currency notice. Amounts up to 9999
// show in full; larger ones in thousands (10,000 shows 10, 123,456 shows 123); a negative amount
// shows unchanged. Resting the pointer on it asks for the currency tooltip at its place on
// screen (game notice 0x1000046E). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/notice/NoticeNumberSlots.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class StringInfo;

class gmCurrencyDisplay : public UIElement_Button, public ECM_Game04, public ECM_Game08, public EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x100001F8;
    static constexpr std::uint32_t kAmountTable = 0x100000A4, kAmountVariable = 0x484A34;
    static constexpr std::uint32_t kSmallAmountToken = 0x7BEC1B4, kThousandsToken = 0xE5F8CC4;
    static constexpr std::uint32_t kPriceToken = 0x711627C, kTotalToken = 0xCEFB3BC, kShortToken = 0x985B000;

    gmCurrencyDisplay(LayoutDesc* layout, const ElementDesc& desc);
    ~gmCurrencyDisplay() override;

    // The text of an amount: token and value by the table of amount texts.
    static StringInfo AmountText(std::int64_t amount);

    void ShowAmount(std::int64_t amount);
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity*) override {}
    bool OnPointerRest(std::int32_t x, std::int32_t y) override;
    // Asks for the currency tooltip at the element's screen rectangle.
    void ShowTooltip();

    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t item, std::uint32_t, std::uint32_t) override
    {
        OnCurrencyNotice(item);
    }
    void RecvNotice_10000184(std::uint64_t, NoticeObject* item, std::int32_t, NoticeObject*) override
    {
        OnCurrencyNotice(NumberInObjectSlot(item));
    }
    void RecvNotice_100000AF(std::uint64_t, NoticeObject* item, std::int32_t, std::int32_t, NoticeObject*) override
    {
        OnCurrencyNotice(NumberInObjectSlot(item));
    }
    void RecvNotice_100003C2(std::int32_t currency, std::int32_t amount, std::int32_t) override;

    std::uint32_t GetCurrency() const { return m_currency; }

private:
    void OnCurrencyNotice(std::uint32_t currency);

    std::uint32_t m_currency = 0;
};
