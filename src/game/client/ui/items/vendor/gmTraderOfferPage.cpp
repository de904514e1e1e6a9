#include "game/client/ui/items/vendor/gmTraderOfferPage.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

bool IsTrimmed(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f';
}

} // namespace

gmTraderOfferPage::gmTraderOfferPage(UIMessageHandlerBase* window, UIElement* panel) : UIMessageHandler(window)
{
    m_page = panel != nullptr ? panel->FindDescendant(kPage) : nullptr;
    if (UIElement* box = Child(kTextBox))
        box->SetIntProperty(kTextLimit, static_cast<std::int32_t>(VendorScripts::Get().OfferTextLimit()));
    if (UIElement* option = Child(kOptionA)) option->SetState(kOn);
}

gmTraderOfferPage::~gmTraderOfferPage() = default;

void gmTraderOfferPage::SetTarget(InstanceID id)
{
    m_target = id;
    SubscribePageNotices();
    if (VendorScripts::Get().HasLocalPlayer()) {
        m_candidates.clear();
        m_index = 0;
        VendorScripts::Get().OfferCandidates(m_candidates);
        Show();
    }
    UpdateCurrencyDisplay();
}

void gmTraderOfferPage::Reset()
{
    m_candidates.clear();
    m_index = 0;
    UnsubscribePageNotices();
    VendorScripts::Get().RemovePlayerProperty(kOfferShown);
    m_target = kInvalidEntityInstanceID;
    ECM_Game52::SendNotice_10000308();
}

InstanceID gmTraderOfferPage::CurrentCandidate() const
{
    return m_index < m_candidates.size() ? m_candidates[m_index] : kInvalidEntityInstanceID;
}

void gmTraderOfferPage::Show()
{
    VendorScripts& scripts = VendorScripts::Get();
    if (!scripts.HasLocalPlayer()) return;
    const InstanceID candidate = CurrentCandidate();
    m_defaultText.clear();
    auto* slot = dynamic_cast<ItemSlotElement*>(Child(kCandidateSlot));
    if (slot != nullptr) slot->ClearSlot();
    VendorPrice price;
    if (candidate == kInvalidEntityInstanceID) {
        if (UIElement* mark = Child(kEmptyMark)) mark->SetState(kDisabled);
        SetChildElementVisible(m_page, kEmptyNote, true);
    } else {
        if (slot != nullptr) slot->SetItemId(candidate);
        scripts.OfferPrice(candidate, price);
        const RefWString name = scripts.EntityName(candidate).GetText(false);
        m_defaultText.assign(name.CStr(), name.Length());
        if (UIElement* mark = Child(kEmptyMark)) mark->SetState(kEnabled);
        SetChildElementVisible(m_page, kEmptyNote, false);
    }
    SetChildElementVisible(m_page, kSelectedMark, candidate != kInvalidEntityInstanceID);
    if (auto* view = dynamic_cast<RecordViewElement*>(Child(kPriceView))) view->SetRecordId(price.primary);
    SetElementNumberText(Child(kAltPriceText), price.alternate);
    if (UIElement* send = Child(kSendButton)) send->SetState(price.primary > 0 && CanAfford(price) ? kEnabled : kDisabled);
    const StateID steps = m_candidates.size() >= 2 ? kEnabled : kDisabled;
    if (UIElement* next = Child(kNextButton)) next->SetState(steps);
    if (UIElement* previous = Child(kPrevButton)) previous->SetState(steps);
    scripts.SetPlayerBool(kOfferShown, true);
    ECM_Game52::SendNotice_10000308();
}

void gmTraderOfferPage::Next()
{
    m_index = m_candidates.empty() ? 0 : (m_index + 1) % m_candidates.size();
    Show();
}

void gmTraderOfferPage::Previous()
{
    if (m_candidates.empty()) m_index = 0;
    else m_index = m_index == 0 ? m_candidates.size() - 1 : m_index - 1;
    Show();
}

void gmTraderOfferPage::OptionB()
{
    UIElement* option = Child(kOptionB);
    const bool on = option != nullptr && option->GetState() == kEnabled;
    SetChildElementVisible(m_page, kTextBox, on);
    SetChildElementVisible(m_page, kTextFrame, on);
}

std::u16string gmTraderOfferPage::TextToSend(const std::u16string& typed, const std::u16string& defaultText,
                                             std::uint32_t limit)
{
    std::size_t first = 0, last = typed.size();
    while (first < last && IsTrimmed(typed[first])) ++first;
    while (last > first && IsTrimmed(typed[last - 1])) --last;
    std::u16string text = typed.substr(first, last - first);
    const std::u16string cut = defaultText.substr(0, limit > 0 ? limit - 1 : 0);
    return text == cut ? std::u16string() : text;
}

bool gmTraderOfferPage::Send()
{
    const InstanceID candidate = CurrentCandidate();
    if (m_page == nullptr || m_target == kInvalidEntityInstanceID || candidate == kInvalidEntityInstanceID) return false;
    UIElement* a = Child(kOptionA);
    UIElement* b = Child(kOptionB);
    const bool flagA = a == nullptr || a->GetState() == kOn;
    const bool flagB = b == nullptr || b->GetState() == kOn;
    auto* box = dynamic_cast<UIElement_Text*>(Child(kTextBox));
    std::u16string typed;
    if (box != nullptr) {
        const RefWString text = box->GetText();
        typed.assign(text.CStr(), text.Length());
    }
    VendorScripts& scripts = VendorScripts::Get();
    const std::u16string text = TextToSend(typed, m_defaultText, scripts.OfferTextLimit());
    const bool sent = scripts.SendOffer(candidate, m_target, flagA, flagB, text, IsAltCurrency());
    if (sent)
        if (UIElement* send = Child(kSendButton)) send->SetState(kDisabled);
    if (box != nullptr) box->SetLiteralText(RefWString());
    return sent;
}

int gmTraderOfferPage::HandleMessage(UIMessage& message)
{
    using namespace vendorrows;
    UIElement* target = message.target;
    const bool below = m_page != nullptr && target != nullptr && (target == m_page || target->IsDescendantOf(m_page));
    if (below && message.type == kClickMessage) {
        if (message.targetId == kNextButton) Next();
        else if (message.targetId == kPrevButton) Previous();
        else if (message.targetId == kOptionB) OptionB();
        else if (message.targetId == kSendButton) Send();
        else if (message.targetId == kCurrencyChoiceA || message.targetId == kCurrencyChoiceB) {
            Show();
            UpdateCurrencyDisplay();
        }
    } else if (message.type == kShownMessage && message.targetId == kPage && message.param1 != 0) {
        Show();
    }
    return UIMessageHandler::HandleMessage(message);
}
