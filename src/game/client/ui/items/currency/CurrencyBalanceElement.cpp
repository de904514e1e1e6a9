/*
 * Shows a live balance by feeding two sources into the inherited amount: a script read when the
 * player entity attaches, and balance notices afterwards. Both end in Refresh, which redraws the
 * text and icon.
 */
#include "game/client/ui/items/currency/CurrencyBalanceElement.h"

#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/items/currency/CurrencyServices.h"

CurrencyBalanceElement::CurrencyBalanceElement(LayoutDesc* layout, const ElementDesc& desc)
    : CurrencyCostElement(layout, desc)
{
    BindWatcher();
}

CurrencyBalanceElement::~CurrencyBalanceElement()
{
    // The subscription was made from UpdateSubscription, not the constructor, but it has to end
    // here, before the object goes away.
    ECM_Game08::Unsubscribe(ECM_Game08::kId_100003C2, this);
    UnbindWatcher();
}

void CurrencyBalanceElement::UpdateSubscription()
{
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
}

void CurrencyBalanceElement::RecvNotice_100003C2(std::int32_t currency, std::int32_t value, std::int32_t)
{
    LogNoticeHeard("CurrencyBalanceElement", *this, "a balance of the player's");
    // The notice arrives for other currencies too; the signed id is cast so that it compares with
    // the stored unsigned one.
    if (static_cast<std::uint32_t>(currency) != m_currency) return;
    m_amount = m_balance = static_cast<std::uint32_t>(value);
    Refresh();
}

void CurrencyBalanceElement::ReadBalance(WorldEntity* player)
{
    if (m_currency == InvalidDID) return;
    // A failed call keeps the balance, which is still what the element shows.
    CurrencyServices::Get().ReadBalance(player, m_currency, m_balance);
    m_amount = m_balance;
    Refresh();
}
