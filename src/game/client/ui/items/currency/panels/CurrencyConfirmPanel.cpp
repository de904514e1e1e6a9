/*
 * Runs one pending purchase at a time, held as its type, parameters, currency and target. The two
 * opening notices store a type with its parameters and call Refresh, which sets up the proximity
 * watch, resolves the currency, then writes the texts and the affordability that depend on it, and
 * shows the panel. While the panel is on screen, balance notices rerun UpdateAffordability, which
 * decides between the Confirm button and the shortfall element. Confirming, the close button, the
 * proximity notice and a change of a closing property end in Close, which clears type, target and
 * parameters.
 */
#include "game/client/ui/items/currency/panels/CurrencyConfirmPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/interp/SharedOptionNames.h"
#include "game/client/ui/items/currency/CurrencyServices.h"
#include "game/client/ui/items/currency/CurrencyTypeBalanceElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

UIElement* FindPanelElement(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    UIElement* element = root != nullptr ? root->FindDescendant(id) : nullptr;
    return element != nullptr ? element->IsA(classNumber) : nullptr;
}

bool Resolves(const StringInfo& text)
{
    return text.Resolve(true, false);
}

} // namespace

CurrencyConfirmPanel::CurrencyConfirmPanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kRoot, 0)
{
    UIElement* root = GetElement();
    if (root == nullptr) return;
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    ECM_Game62::Subscribe(ECM_Game62::kId_100004D2, this);
    ECM_Game62::Subscribe(ECM_Game62::kId_100004D4, this);
    ECM_Game62::Subscribe(ECM_Game62::kId_100004F9, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    m_shortfall = FindPanelElement(root, kShortfall, UIElement_Button::kClassNumber);
    m_confirm = FindPanelElement(root, kConfirmButton, UIElement_Button::kClassNumber);
    m_price = FindPanelElement(root, kPriceText, UIElement_Text::kClassNumber);
    m_amount = FindPanelElement(root, kAmountText, UIElement_Text::kClassNumber);
    m_slot = FindPanelElement(root, kCurrencySlot, ItemSlotElement::kClassId);
}

CurrencyConfirmPanel::~CurrencyConfirmPanel()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        EntityProperties::RemoveListener(player, kClosingA, this);
        EntityProperties::RemoveListener(player, kClosingB, this);
    }
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    CancelTriggersFor(&m_watch);
}

int CurrencyConfirmPanel::HandleMessage(UIMessage& message)
{
    UIElement* root = GetElement();
    // Clicks count only when they come from the root or something inside it, so an equal id
    // elsewhere in the UI does not buy anything. The base class gets the message in either case.
    if (message.type == kClickMessage && root != nullptr && message.target != nullptr &&
        (message.target == root || message.target->IsDescendantOf(root))) {
        if (message.targetId == kConfirmButton) Confirm();
        else if (message.targetId == kCloseButton) Close();
    }
    return GameUIPanel::HandleMessage(message);
}

void CurrencyConfirmPanel::SetState(bool shown)
{
    GameUIPanel::SetState(shown);
    // Balance notices are skipped while the panel is off screen, so m_canPay may be out of date by
    // now and is worked out again at this point.
    if (shown) UpdateAffordability();
}

void CurrencyConfirmPanel::Refresh()
{
    UIElement* root = GetElement();
    if (UIElement* balance = FindPanelElement(root, kBalance, CurrencyTypeBalanceElement::kClassId))
        balance->SetEnumProperty(CurrencyTypeBalanceElement::kTypeProperty, static_cast<std::uint32_t>(m_type));
    // A reopened panel may have another target or none; the earlier watch is dropped first so that
    // it cannot keep running for the old one.
    CancelTriggersFor(&m_watch);
    std::uint64_t target = kInvalidEntityInstanceID;
    // Without a valid target no watch starts, and RecvNotice_100001A0 ignores its notice even if
    // an earlier opening subscribed to it.
    m_target = m_parameters.GetInstanceID(kTarget, target) ? target : kInvalidEntityInstanceID;
    // The proximity watch reports through notice 0x100001A0, which closes the panel for its target.
    if (m_target != kInvalidEntityInstanceID) {
        ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
        ScheduleUseRangeCheck(&m_watch, this, m_target);
    }
    // The currency comes first: the texts and the balance both read m_currency, and would
    // otherwise describe the previous purchase.
    ResolveCurrency();
    UpdateTexts();
    UpdateAffordability();
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Currency confirmation: open for type %d, currency 0x%08X, %s\n",
                     static_cast<int>(m_type), static_cast<unsigned>(m_currency), m_canPay ? "payable" : "not payable");
}

void CurrencyConfirmPanel::Close()
{
    SetState(false);
    CancelTriggersFor(&m_watch);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    m_type = 0;
    m_target = kInvalidEntityInstanceID;
    m_parameters.Clear();
}

void CurrencyConfirmPanel::UpdateAffordability()
{
    if (m_currency == InvalidDID) {
        // No currency to pay with: nothing can be confirmed.
        m_canPay = false;
        if (m_confirm != nullptr) m_confirm->SetVisible(false);
        if (m_shortfall != nullptr) m_shortfall->SetVisible(true);
        return;
    }
    const std::uint32_t balance = CurrencyServices::Get().SpendableBalance(m_currency);
    // The total stays in 64 bits for this test, since cutting it to the balance's 32 bits would
    // turn 0x100000005 into 5 and make it look payable.
    m_canPay = CurrencyCanPay(balance, GetTotalPrice());
    if (m_shortfall != nullptr) m_shortfall->SetVisible(!m_canPay);
    if (m_confirm != nullptr) m_confirm->SetVisible(m_canPay);
}

void CurrencyConfirmPanel::ResolveCurrency()
{
    if (m_type == 0) return;
    // A failed lookup leaves no currency: the previous one would be priced and paid by mistake.
    std::uint32_t currency = InvalidDID;
    m_currency = CurrencyServices::Get().CurrencyOfType(m_type, currency) ? currency : InvalidDID;
    if (auto* slot = dynamic_cast<ItemSlotElement*>(m_slot); slot != nullptr && m_currency != InvalidDID)
        slot->SetDataId(m_currency);
}

void CurrencyConfirmPanel::UpdateTexts()
{
    if (m_price == nullptr || m_amount == nullptr || m_shortfall == nullptr) return;
    const std::uint64_t total = GetTotalPrice();
    // The amount in words takes a clamped value: a total of 0x100000000 is worded as 0xFFFFFFFF,
    // where a plain cast would give 0. The price text gets the full 64-bit total.
    const std::uint32_t shown = total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
    StringInfo price;
    price.SetTokenAndTable(kPriceToken, kTextTable);
    price.SetUIntVariable(ConstNameHash("COUNT"), total);
    SetElementText(m_price, price);
    CurrencyServices& services = CurrencyServices::Get();
    const StringInfo amount = services.AmountText(m_currency, shown);
    if (Resolves(amount)) {
        StringInfo text;
        text.SetTokenAndTable(kAmountToken, kTextTable);
        text.SetVariableStringInfo(kTextVariable, amount);
        SetElementText(m_amount, text);
    }
    // The wording for an amount of 2 serves as the currency's name in the shortfall text, whatever
    // the real total is.
    const StringInfo name = services.AmountText(m_currency, 2);
    if (Resolves(name)) {
        StringInfo text;
        text.SetTokenAndTable(kShortfallToken, kTextTable);
        text.SetVariableStringInfo(kTextVariable, name);
        SetElementText(m_shortfall, text);
    }
    UIElement* description = FindPanelElement(GetElement(), kDescription, UIElement_Text::kClassNumber);
    if (description == nullptr) return;
    StringInfo given;
    // A description passed with the parameters wins; one that is absent or does not resolve falls
    // through to the scripts' description for the type.
    if (m_parameters.GetStringInfo(kDescriptionText, given) && Resolves(given)) {
        SetElementText(description, given);
        return;
    }
    StringInfo scripted;
    if (services.Description(m_type, scripted)) SetElementText(description, scripted);
}

void CurrencyConfirmPanel::Confirm()
{
    // Confirm is only shown while the player can pay; a click that still arrives otherwise
    // (a stale button) buys nothing.
    if (!m_canPay) return;
    // The hand-over must precede Close, which resets m_type to 0 and empties m_parameters.
    CurrencyServices::Get().Confirm(m_type, m_parameters);
    Close();
}

std::uint64_t CurrencyConfirmPanel::GetTotalPrice()
{
    std::uint32_t unit = 0;
    if (!CurrencyServices::Get().UnitPrice(m_type, m_parameters, unit)) unit = 0;
    // A missing quantity means one: a unit price of 250 totals 250, and 1000 with a quantity of 4.
    std::int32_t quantity = 1;
    if (!m_parameters.GetInt(kQuantity, quantity)) quantity = 1;
    return CurrencyTotalPrice(unit, quantity);
}

void CurrencyConfirmPanel::RecvNotice_100004D2(std::int32_t type)
{
    if (type == 0) return;
    m_type = type;
    // This notice carries no parameters; without the clear, the quantity, target and description
    // of an earlier opening would apply to the new type.
    m_parameters.Clear();
    Refresh();
}

void CurrencyConfirmPanel::OpenWithParameters(std::int32_t type, const PropertyCollection& parameters)
{
    if (type == 0) return;
    m_type = type;
    m_parameters = parameters;
    Refresh();
}

void CurrencyConfirmPanel::RecvNotice_100004D4(std::int32_t type, NoticeObject* parameters)
{
    // The cast relies on the sender putting a PropertyCollection in this slot. Null gives an empty
    // collection, hence a quantity of 1 and no target.
    const auto* collection = static_cast<const PropertyCollection*>(parameters);
    OpenWithParameters(type, collection != nullptr ? *collection : PropertyCollection());
}

void CurrencyConfirmPanel::RecvNotice_100004F9()
{
    // Hides the panel without Close: type, parameters, target and the proximity watch all stay.
    if (IsSwitchedOn()) SetState(false);
}

void CurrencyConfirmPanel::OnBalanceNotice(std::uint32_t currency)
{
    UIElement* root = GetElement();
    if (currency == m_currency && root != nullptr && root->IsVisibleOnScreen()) UpdateAffordability();
}

void CurrencyConfirmPanel::RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t currency, std::uint32_t,
                                               std::uint32_t)
{
    OnBalanceNotice(currency);
}

// These two carry an object where the other notices carry the currency: the balance is read
// again while the panel is on screen, which changes nothing when another currency moved.
void CurrencyConfirmPanel::RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*)
{
    // Passing m_currency makes the currency comparison in OnBalanceNotice succeed, which leaves
    // the decision to the panel's visibility.
    OnBalanceNotice(m_currency);
}

void CurrencyConfirmPanel::RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t,
                                               NoticeObject*)
{
    OnBalanceNotice(m_currency);
}

void CurrencyConfirmPanel::RecvNotice_100003C2(std::int32_t currency, std::int32_t, std::int32_t)
{
    OnBalanceNotice(static_cast<std::uint32_t>(currency));
}

void CurrencyConfirmPanel::RecvNotice_100001A0(std::uint64_t target)
{
    // The first test keeps a notice that carries the invalid id from matching a panel opened
    // without a target.
    if (m_target == kInvalidEntityInstanceID || target != m_target) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Currency confirmation: closed, the player left 0x%016llX\n",
                     static_cast<unsigned long long>(target));
    Close();
}

void CurrencyConfirmPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    EntityProperties::AddListener(player, kClosingA, this, true);
    EntityProperties::AddListener(player, kClosingB, this, true);
}

void CurrencyConfirmPanel::OnPlayerPropertyChanged(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    // Either property closes an open panel whatever its new value; a removed property does not get
    // here.
    if (IsSwitchedOn() && (id == kClosingA || id == kClosingB)) Close();
}
