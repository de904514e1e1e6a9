/*
 * Turns a typed amount into a price line, a total line and the state of the Buy button, and sends
 * the purchase to the store scripts. A text change or a new price runs Refresh, which ends in
 * UpdateBuyButton; currency notices and the player's attachment change m_owned and run
 * UpdateBuyButton alone. m_currency stays 0 until a player is attached, and until then the
 * currency notices are dropped. The typed text is not cached: each step parses the edit field
 * again.
 */
#include "game/client/ui/items/currency/panels/gmCurrencyPurchasePanel.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/items/currency/CurrencyStoreScripts.h"
#include "game/client/ui/items/currency/gmCurrencyDisplay.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/DecimalFieldText.h"

namespace {

// Gives null for a missing root, a missing element or an element that is not a text, so callers
// need only one null test.
UIElement_Text* FindText(UIElement* root, UIElementID id)
{
    UIElement* element = root != nullptr ? root->FindDescendant(id) : nullptr;
    return element != nullptr ? dynamic_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

StringInfo NumberText(std::uint32_t token, std::uint64_t value)
{
    StringInfo text;
    text.SetTokenAndTable(token, gmCurrencyDisplay::kAmountTable);
    text.SetIntVariable(gmCurrencyDisplay::kAmountVariable, static_cast<std::int64_t>(value));
    return text;
}

} // namespace

gmCurrencyPurchasePanel::gmCurrencyPurchasePanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kPanel, 0)
{
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    UIElement* root = GetElement();
    m_amountEdit = FindText(root, kAmountEdit);
    m_priceText = FindText(root, kPriceText);
    m_totalText = FindText(root, kTotalText);
    if (m_amountEdit != nullptr) m_amountEdit->SetCharacterFilter(&IsDecimalFieldCharacter);
    CurrencyStoreScripts& scripts = CurrencyStoreScripts::Get();
    m_purchaseProperty = scripts.WatchedProperty(CurrencyStoreScripts::kPurchaseKey);
    m_priceProperty = scripts.WatchedProperty(CurrencyStoreScripts::kPriceKey);
    // An id of 0 means there is no property to watch; OnWorldProperty drops 0 as well, so an unset
    // id can't match.
    if (m_purchaseProperty != 0) WorldProperties::AddListener(m_purchaseProperty, this);
    if (m_priceProperty != 0) WorldProperties::AddListener(m_priceProperty, this);
    // Bound after the fields are looked up, so an attachment reported during the binding already
    // finds m_amountEdit.
    BindWatcher();
}

gmCurrencyPurchasePanel::~gmCurrencyPurchasePanel()
{
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game08::Unsubscribe(ECM_Game08::kId_100003C2, this);
    // One call drops both property listeners, whichever of them were added.
    WorldProperties::RemoveAllListeners(this);
    UnbindWatcher();
}

std::optional<std::uint32_t> gmCurrencyPurchasePanel::ReadTypedAmount() const
{
    if (m_amountEdit == nullptr) return 0u;
    // The local string has to outlive the view that is parsed from it.
    const RefWString typed = m_amountEdit->GetText();
    return ReadDecimalField(typed.GetView());
}

void gmCurrencyPurchasePanel::Refresh()
{
    const std::uint64_t price = CurrencyStoreScripts::Get().UnitPrice();
    // The amount is widened before the multiplication: 3,000,000 at a price of 2,000 gives
    // 6,000,000,000, which 32 bits can't hold. Unreadable text counts as 0 here.
    m_total = std::uint64_t{ReadAmount()} * price;
    if (m_priceText != nullptr) m_priceText->SetTextContent(NumberText(gmCurrencyDisplay::kPriceToken, price));
    if (m_totalText != nullptr) m_totalText->SetTextContent(NumberText(gmCurrencyDisplay::kTotalToken, m_total));
    UpdateBuyButton();
}

void gmCurrencyPurchasePanel::UpdateBuyButton()
{
    const std::optional<std::uint32_t> typed = ReadTypedAmount();
    // With 50 owned, 50 typed enables Buy and 51 disables it. An empty field reads as 0 and leaves
    // it enabled; Buy then sends nothing.
    m_canBuy = typed.has_value() && m_owned >= *typed;
    StringInfo reason;
    // The reason stays empty while buying is possible, so the one call below covers both states.
    if (!m_canBuy) reason.SetTokenAndTable(gmCurrencyDisplay::kShortToken, gmCurrencyDisplay::kAmountTable);
    UIElement* root = GetElement();
    if (UIElement* buy = root != nullptr ? root->FindDescendant(kBuyButton) : nullptr)
        SetElementDisabledReason(buy, reason);
}

void gmCurrencyPurchasePanel::Buy()
{
    CurrencyStoreScripts& scripts = CurrencyStoreScripts::Get();
    // Permission is asked again at the click, since it may have changed while the panel was open.
    // A refusal shows a message instead, and the panel hides either way.
    if (scripts.Allows(CurrencyStoreScripts::kPurchaseKey)) {
        const std::optional<std::uint32_t> typed = ReadTypedAmount();
        if (typed.has_value() && *typed != 0) scripts.Buy(*typed);
    } else {
        scripts.RequestMessage(kRefusedMessage);
    }
    SetState(false);
}

int gmCurrencyPurchasePanel::HandleMessage(UIMessage& message)
{
    UIElement* root = GetElement();
    if (root != nullptr && message.target != nullptr && (message.target == root || message.target->IsDescendantOf(root))) {
        if (message.type == kClickMessage && message.targetId == kBuyButton) Buy();
        else if (message.type == kClickMessage && message.targetId == kCloseButton) SetState(false);
        else if (message.type == kTextChanged && message.targetId == kAmountEdit) Refresh();
    }
    return GameUIPanel::HandleMessage(message);
}

void gmCurrencyPurchasePanel::OnCurrencyNotice(std::uint32_t currency)
{
    // Without the first test a notice naming currency 0 would match a panel that has no currency
    // yet.
    if (m_currency == 0 || currency != m_currency) return;
    // These notices name only the currency, so the amount is fetched from the scripts; notice
    // 0x100003C2 carries the amount itself.
    m_owned = static_cast<std::uint32_t>(CurrencyStoreScripts::Get().Amount(m_currency));
    UpdateBuyButton();
}

void gmCurrencyPurchasePanel::RecvNotice_100003C2(std::int32_t currency, std::int32_t amount, std::int32_t)
{
    if (m_currency == 0 || static_cast<std::uint32_t>(currency) != m_currency) return;
    m_owned = static_cast<std::uint32_t>(amount);
    UpdateBuyButton();
}

void gmCurrencyPurchasePanel::OnWorldProperty(PropertyID id)
{
    if (id == 0) return;
    if (id == m_purchaseProperty && !CurrencyStoreScripts::Get().Allows(CurrencyStoreScripts::kPurchaseKey)) SetState(false);
    // Not an else branch: one property may serve both keys, and then both steps must run.
    if (id == m_priceProperty) Refresh();
}

void gmCurrencyPurchasePanel::OnEntityAttached(WorldEntity*)
{
    CurrencyStoreScripts& scripts = CurrencyStoreScripts::Get();
    m_currency = scripts.Currency();
    m_owned = m_currency != 0 ? static_cast<std::uint32_t>(scripts.Amount(m_currency)) : 0;
    UpdateBuyButton();
}
