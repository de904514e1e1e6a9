/*
 * Asks the player how many of an item a request is for, and answers with notice 10000335. Notice
 * 10000336 opens the prompt, and 10000337 with the same request withdraws it. Buttons and typed
 * text lead to SetQuantity, which keeps the number in range and updates the text, the cost and the
 * OK button in turn. Confirm reads the text once more before it answers. A request of 0 means that
 * none is pending.
 */
#include "game/client/ui/items/store/QuantityPromptController.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/store/QuantityText.h"
#include "game/client/ui/items/store/StoreMessages.h"
#include "game/client/ui/items/store/StoreScripts.h"

namespace {

using namespace store_messages;

QuantityPromptController* g_prompt = nullptr;


} // namespace

// Without the window no notice is subscribed, so no request can open the prompt that way. If the
// player does not exist yet, its notice is subscribed at login instead.
QuantityPromptController::QuantityPromptController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        const auto find = [this](UIElementID id, std::uint32_t classNumber) {
            UIElement* element = m_window->FindDescendant(id);
            return element != nullptr ? element->IsA(classNumber) : nullptr;
        };
        m_ok = find(kOk, 9);
        m_slot = dynamic_cast<ItemSlotElement*>(find(kItem, ItemSlotElement::kClassId));
        m_edit = dynamic_cast<UIElement_Text*>(find(kEdit, 16));
        if (m_edit != nullptr) m_edit->SetCharacterFilter(&IsQuantityCharacter);
        m_costView = dynamic_cast<RecordViewElement*>(find(kCost, RecordViewElement::kClassId));
        if (m_costView != nullptr) m_costView->SetCompareWithPlayer(true);
        ECM_Game15::Subscribe(ECM_Game15::kId_10000336, this);
        ECM_Game15::Subscribe(ECM_Game15::kId_10000337, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        if (WorldEntity* player = GetLocalPlayerEntity())
            ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, this);
        else
            ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
    SetState(false);
    g_prompt = this;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quantity prompt: built, %s\n",
                     m_window != nullptr ? "window found" : "no window");
}

QuantityPromptController::~QuantityPromptController()
{
    Close();
    DetachAll();
    if (m_window != nullptr) NotifyHost(m_window);
    // A prompt built later may have taken this pointer over, so only its current holder clears it.
    if (g_prompt == this) g_prompt = nullptr;
}

QuantityPromptController* QuantityPromptController::Get()
{
    return g_prompt;
}

void QuantityPromptController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window != nullptr) m_window->SetVisible(shown);
}

void QuantityPromptController::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, this);
}

void QuantityPromptController::RecvNotice_10000336(std::uint32_t request, std::uint32_t item, std::uint32_t npcLow,
                                                   std::uint32_t npcHigh, std::uint32_t maximum)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 0x1 and low 0x2 give 0x100000002.
    Open(request, item, (static_cast<InstanceID>(npcHigh) << 32) | npcLow, maximum);
}

void QuantityPromptController::RecvNotice_10000337(std::uint32_t request)
{
    // Close leaves m_request at 0, so without the first test a notice for request 0 would match a
    // prompt that has none pending.
    if (m_request != 0 && request == m_request) Close();
}

void QuantityPromptController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // An element id of 0 closes the prompt just as its own window's id does.
    if ((elementId == 0 || static_cast<UIElementID>(elementId) == kWindow) && IsShown()) Close();
}

// Only the wallet is compared again; the cost already worked out for the chosen quantity still
// holds.
void QuantityPromptController::RecvNotice_100000F7(Entity*, std::int32_t)
{
    if (IsShown()) UpdateOk();
}

void QuantityPromptController::Open(std::uint32_t request, DID item, InstanceID npc, std::uint32_t maximum)
{
    // A request still pending is dropped without an answer when a new one arrives.
    if (m_request != 0) Close();
    m_request = request;
    m_item = item;
    m_maximum = maximum;
    m_npc = npc;
    if (m_slot != nullptr) m_slot->SetDataId(item);
    // The last confirmed quantity is offered again at the same NPC, up to the new maximum: after
    // 5, a maximum of 20 starts at 5 and a maximum of 3 starts at 3. Another NPC clears it, and
    // the prompt starts at the maximum.
    if (npc != m_rememberedNpc) m_remembered = 0;
    std::uint32_t quantity = maximum;
    if (m_remembered != 0) quantity = std::min(maximum, m_remembered);
    SetQuantity(quantity);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quantity prompt: open for 0x%08X from 0x%016llX, at most %u\n",
                     static_cast<unsigned>(item), static_cast<unsigned long long>(npc), static_cast<unsigned>(maximum));
}

void QuantityPromptController::SetQuantity(std::uint32_t quantity)
{
    // The maximum is applied last and wins: with a maximum of 20, 25 becomes 20 and 0 becomes 1,
    // but with a maximum of 0 the result is 0.
    const std::uint32_t q = std::min(m_maximum, std::max<std::uint32_t>(quantity, 1));
    m_quantity = q;
    ShowText(RefWString::FromFormat(u"%u", q));
    UpdateCost(q);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quantity prompt: %u chosen\n", static_cast<unsigned>(q));
}

void QuantityPromptController::ShowText(const RefWString& text)
{
    m_text = text;
    if (m_edit != nullptr) m_edit->SetLiteralText(text);
}

void QuantityPromptController::UpdateCost(std::uint32_t quantity)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    std::uint32_t cost = 0;
    if (!StoreScripts::Get().Cost(player, m_npc, m_item, quantity, cost)) return;
    // Stored before UpdateOk, which compares the wallet with m_cost.
    m_cost = cost;
    if (m_costView != nullptr) m_costView->SetRecordId(cost);
    UpdateOk();
}

// A wallet equal to the cost is enough: at cost 50, 50 enables the button and 49 does not. An
// empty text disables it whatever the wallet holds.
void QuantityPromptController::UpdateOk()
{
    const std::uint32_t wallet = StoreScripts::Get().Wallet(GetLocalPlayerEntity());
    m_okEnabled = !m_text.IsEmpty() && wallet >= m_cost;
    if (m_ok != nullptr) m_ok->SetState(m_okEnabled ? kNormalState : kDisabledState);
}

void QuantityPromptController::ReadEditText()
{
    if (m_edit != nullptr) m_text = m_edit->GetText();
}

// An emptied field is left empty, so the player can clear it and type a new number. Other text is
// replaced by the number in range: 25 typed against a maximum of 20 turns into 20.
void QuantityPromptController::TypeText(const RefWString& text)
{
    ShowText(text);
    const TypedQuantity typed = ParseTypedQuantity(m_text.GetView());
    if (typed.empty)
        UpdateOk();
    else
        SetQuantity(typed.value);
}

void QuantityPromptController::Confirm()
{
    ReadEditText();
    const TypedQuantity typed = ParseTypedQuantity(m_text.GetView());
    if (typed.empty) return;
    const std::uint32_t n = typed.value;
    if (n != 0 && n <= m_maximum) {
        // The cost view compares the cost with the player's wallet: a cost beyond it holds the answer.
        const bool shortOfMoney = StoreScripts::Get().Wallet(GetLocalPlayerEntity()) < m_cost;
        if (m_costView != nullptr && shortOfMoney) return;
        // The answer and the remembered values must be taken before Close, which resets the
        // request, the item and the NPC.
        m_remembered = n;
        m_rememberedNpc = m_npc;
        ECM_Game15::SendNotice_10000335(m_request, static_cast<std::int32_t>(m_item), n);
        Close();
        return;
    }
    // A number out of range is not sent. The nearest allowed one is shown and the prompt stays
    // open for another confirmation.
    SetQuantity(n != 0 ? n : 1);
}

// The remembered quantity and its NPC are left alone, because the next Open reads them.
void QuantityPromptController::Close()
{
    m_request = 0;
    m_item = InvalidDID;
    m_maximum = 0;
    m_npc = kInvalidEntityInstanceID;
    if (m_slot != nullptr) m_slot->ClearSlot();
    SetState(false);
}

int QuantityPromptController::HandleMessage(UIMessage& message)
{
    if (message.type == kClick) {
        // The comma expression reads the field into m_text before parsing, so the step buttons
        // start from what the field shows now.
        const std::uint32_t typed = ParseTypedQuantity((ReadEditText(), m_text.GetView())).value;
        switch (message.targetId) {
        case kOk: Confirm(); break;
        case kCancel: Close(); break;
        case kMaximum: SetQuantity(m_maximum); break;
        // Integer division rounds down, so 7 gives 3; a maximum of 1 gives 0, which SetQuantity
        // raises to 1.
        case kHalf: SetQuantity(m_maximum / 2); break;
        case kOne: SetQuantity(1); break;
        // One step either way, never wrapping past 0 or the top of the range.
        case kLess: SetQuantity(typed > 1 ? typed - 1 : 1); break;
        case kMore: SetQuantity(typed < 0xFFFFFFFFu ? typed + 1 : typed); break;
        default: break;
        }
    } else if (message.type == kTextChanged && message.targetId == kEdit) {
        ReadEditText();
        TypeText(m_text);
    } else if (message.type == kKey && message.param1 == kConfirmKey && m_window != nullptr) {
        UIElementManager* manager = GetUIElementManager();
        UIElement* focused = manager != nullptr ? manager->GetActiveElement() : nullptr;
        // The key confirms only while the focus lies inside this window, so that it keeps its use
        // elsewhere. It is then reported as handled and does not reach the base handler.
        if (focused != nullptr && focused->IsDescendantOf(m_window)) {
            Confirm();
            return kUIHandled;
        }
    }
    return UIMessageHandler::HandleMessage(message);
}
