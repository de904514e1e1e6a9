/*
 * A button whose text is the player's amount of the store's currency. Attaching the player fetches
 * the currency and its first amount from the store scripts; later notices are matched against that
 * stored currency and lead to ShowAmount. Resting the pointer on the button sends a notice asking
 * for its tooltip.
 */
#include "game/client/ui/items/currency/gmCurrencyDisplay.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/items/currency/CurrencyStoreScripts.h"

gmCurrencyDisplay::gmCurrencyDisplay(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    // The destructor has to undo all four subscriptions and the watcher binding; one left behind
    // would refer to a destroyed button.
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    BindWatcher();
}

gmCurrencyDisplay::~gmCurrencyDisplay()
{
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game08::Unsubscribe(ECM_Game08::kId_100003C2, this);
    UnbindWatcher();
}

StringInfo gmCurrencyDisplay::AmountText(std::int64_t amount)
{
    StringInfo text;
    // From 10000 on, whole thousands are shown and the rest is cut off, not rounded: 9999 stays
    // 9999, 10000 gives 10 and 12999 gives 12.
    if (amount >= 10000) {
        text.SetTokenAndTable(kThousandsToken, kAmountTable);
        text.SetIntVariable(kAmountVariable, amount / 1000);
    } else {
        text.SetTokenAndTable(kSmallAmountToken, kAmountTable);
        text.SetIntVariable(kAmountVariable, amount);
    }
    return text;
}

void gmCurrencyDisplay::ShowAmount(std::int64_t amount)
{
    // With no local player the text stays as it was.
    if (GetLocalPlayerEntity() == nullptr) return;
    SetTextContent(AmountText(amount));
}

void gmCurrencyDisplay::OnEntityAttached(WorldEntity*)
{
    CurrencyStoreScripts& scripts = CurrencyStoreScripts::Get();
    // The notices below compare against this stored value, so it is fetched before the amount that
    // depends on it. With no store currency it is 0 and both notice handlers ignore what they
    // receive.
    m_currency = scripts.Currency();
    ShowAmount(scripts.Amount(m_currency));
}

void gmCurrencyDisplay::OnCurrencyNotice(std::uint32_t currency)
{
    if (m_currency == 0 || currency != m_currency) return;
    // This notice names only the currency, so the amount is asked from the scripts.
    ShowAmount(CurrencyStoreScripts::Get().Amount(m_currency));
}

void gmCurrencyDisplay::RecvNotice_100003C2(std::int32_t currency, std::int32_t amount, std::int32_t)
{
    LogNoticeHeard("gmCurrencyDisplay", *this, "a balance of the player's");
    // Here the notice carries the new amount, so no script call is needed.
    if (m_currency != 0 && static_cast<std::uint32_t>(currency) == m_currency) ShowAmount(amount);
}

bool gmCurrencyDisplay::OnPointerRest(std::int32_t x, std::int32_t y)
{
    const bool handled = UIElement_Button::OnPointerRest(x, y);
    // The tooltip is requested whether or not the button handled the event; the caller still gets
    // the button's own answer.
    ShowTooltip();
    return handled;
}

void gmCurrencyDisplay::ShowTooltip()
{
    // Sends the button's screen position and size, so the receiver gets the element's rectangle
    // rather than the pointer's position.
    ECM_Game62::SendNotice_1000046E(static_cast<std::uint32_t>(GetScreenX()), static_cast<std::uint32_t>(GetScreenY()),
                                    static_cast<std::uint32_t>(GetWidth()), static_cast<std::uint32_t>(GetHeight()));
}
