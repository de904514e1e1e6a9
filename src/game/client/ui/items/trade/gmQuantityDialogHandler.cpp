/*
 * Runs the dialog that asks how many units of an item an action takes, from request to answer. The
 * static request methods check the limits, take a new request number and fire an open notice; the
 * live instance hears it and goes through Open or OpenWithTarget, which store the request and
 * start watching the item. Edits pass through SetCount, and Confirm leads to Finish, which sends
 * the answer, stops the watching and clears the stored request. A request number of 0 means that
 * nothing is open, and one request is held at a time. Whether m_target holds a valid id decides
 * both what is watched and which answer notice is sent.
 */
#include "game/client/ui/items/trade/gmQuantityDialogHandler.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/items/trade/QuantityDialogScripts.h"
#include "game/client/ui/blocks/services/text/DecimalFieldText.h"

namespace quantity_dialog {

// The instance that Get returns. The constructor sets it, and the destructor clears it only while
// it still points to the instance being destroyed, so a newer dialog keeps its place.
gmQuantityDialogHandler* g_quantityDialog = nullptr;
// The program-wide request counter: each request takes the next value, 0 meaning "none".
std::uint32_t g_quantityRequests = 0;

constexpr std::uint32_t kClick = 53, kTextChanged = 40, kKey = 63;

// Rebuilds a 64-bit id from the two 32-bit words of a notice: low 2 and high 1 give
// 0x0000000100000002. The high word is widened before the shift, since shifting a 32-bit value by
// 32 is undefined.
InstanceID Join(std::uint32_t low, std::uint32_t high)
{
    return (static_cast<InstanceID>(high) << 32) | low;
}

std::uint32_t Low(InstanceID id)
{
    return static_cast<std::uint32_t>(id);
}

std::uint32_t High(InstanceID id)
{
    return static_cast<std::uint32_t>(id >> 32);
}

StringInfo TableText(std::uint32_t token, std::uint32_t table)
{
    StringInfo text(token);
    text.SetTable(table);
    return text;
}

} // namespace quantity_dialog

using quantity_dialog::g_quantityDialog;
using quantity_dialog::g_quantityRequests;
using quantity_dialog::Join;
using quantity_dialog::Low;
using quantity_dialog::High;

// Finds the window and its texts, then subscribes to the four notices that are heard for the whole
// life of the dialog. The notices about one item are added by Watch when a request opens. A layout
// without the window or one of its texts leaves the pointer null, which the other methods check
// for before use.
gmQuantityDialogHandler::gmQuantityDialogHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_panel = QueryHost(kLayoutKey, kPanel);
    if (m_panel != nullptr) {
        const auto text = [this](UIElementID id) {
            UIElement* element = m_panel->FindDescendant(id);
            return element != nullptr ? dynamic_cast<UIElement_Text*>(element->IsA(16)) : nullptr;
        };
        m_prompt = text(kPrompt);
        m_countField = text(kCountField);
        m_hint = text(kHint);
        if (m_countField != nullptr) m_countField->SetCharacterFilter(&IsDecimalFieldCharacter);
    }
    ECM_Game15::Subscribe(ECM_Game15::kId_100003D3, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100003D5, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000122, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100000B3, this);
    // Starts hidden; Open and OpenWithTarget show the window.
    SetState(false);
    g_quantityDialog = this;
    SetQuantityDialogs(this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quantity dialog: built, %s\n",
                     m_panel != nullptr ? "window found" : "no window");
}

// Finish runs first, while the members are still intact: it takes the property listener off the
// watched item, which would otherwise keep a pointer to this object. An open request ends here
// without an answer.
gmQuantityDialogHandler::~gmQuantityDialogHandler()
{
    Finish(false);
    DetachAll();
    if (GetQuantityDialogs() == this) SetQuantityDialogs(nullptr);
    if (m_panel != nullptr) NotifyHost(m_panel);
    if (g_quantityDialog == this) g_quantityDialog = nullptr;
}

gmQuantityDialogHandler* gmQuantityDialogHandler::Get()
{
    return g_quantityDialog;
}

// Keeps the window's visibility in step with the handler's own state, so callers need this one
// call for both.
void gmQuantityDialogHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_panel != nullptr) m_panel->SetVisible(shown);
}

// The maximum is the smaller of the two limits: 20 and 5 let the player take up to 5. A limit of 0
// or 1 leaves nothing to choose, so the request is refused and the caller has to act without the
// dialog.
bool gmQuantityDialogHandler::RequestItemQuantity(InstanceID item, const StringInfo& label, std::uint32_t& request)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(item);
    if (entity == nullptr) return false;
    QuantityDialogScripts& scripts = QuantityDialogScripts::Get();
    const std::uint32_t a = scripts.FirstLimit(entity), b = scripts.SecondLimit(entity);
    if (a <= 1 || b <= 1) return false;
    // The number is taken only after the checks, so a refused call leaves the caller's variable as
    // it was. It is written before the notice goes out, so the caller's variable already holds it
    // while the notice is handled.
    request = ++g_quantityRequests;
    QuantityOpenTexts texts{scripts.ItemPrompt(entity, b), label};
    const InstanceID parent = GetParentEntityID(entity);
    ECM_Game15::SendNotice_10000122(request, &texts, std::min(a, b), Low(item), High(item), Low(parent), High(parent),
                                    0);
    return true;
}

bool gmQuantityDialogHandler::RequestItemQuantity(InstanceID item, std::uint32_t& request)
{
    return RequestItemQuantity(item, quantity_dialog::TableText(kDefaultLabelToken, kTextTable), request);
}

// Works from the collection alone and needs no live entity for the item. A description limit of 10
// and a count of 25 give a maximum of 10. Both numbers are signed, and the test for 1 or less also
// turns away negative ones before they are cast to unsigned.
bool gmQuantityDialogHandler::RequestTargetQuantity(const PropertyCollection& collection, const EntityTarget& target,
                                                    InstanceID extra, std::uint32_t& requestValue)
{
    std::uint64_t item = kInvalidEntityInstanceID;
    std::uint32_t description = InvalidDID;
    if (!collection.GetInstanceID(kRequestItem, item) || item == kInvalidEntityInstanceID) return false;
    if (!collection.GetUInt(kRequestDescription, description) || description == InvalidDID) return false;
    QuantityDialogScripts& scripts = QuantityDialogScripts::Get();
    const std::int32_t a = scripts.DescriptionLimit(description);
    std::int32_t b = 0;
    if (!collection.GetInt(kStackCount, b) || a <= 1 || b <= 1) return false;
    requestValue = ++g_quantityRequests;
    // A local object whose address travels in the notice, so a receiver has to copy what it wants
    // to keep. OpenWithTarget copies the target into m_target.
    QuantityTargetOpen open{scripts.DescriptionPrompt(description, static_cast<std::uint32_t>(b)), target};
    ECM_Game15::SendNotice_100003D3(requestValue, &open, static_cast<std::uint32_t>(std::min(a, b)), Low(item),
                                    High(item), Low(extra), High(extra), 0);
    return true;
}

bool gmQuantityDialogHandler::PromptStackSplit(InstanceID item, std::uint32_t& requestId)
{
    return RequestItemQuantity(item, requestId);
}

bool gmQuantityDialogHandler::PromptBankItemSplit(const PropertyCollection& shortcutData, const EntityTarget& storage,
                                                  InstanceID container, std::uint32_t& requestId)
{
    return RequestTargetQuantity(shortcutData, storage, container, requestId);
}

// Undoes the packing done by RequestItemQuantity. Null texts are replaced by empty ones, so the
// dialog still opens with its maximum and item.
void gmQuantityDialogHandler::RecvNotice_10000122(std::uint32_t request, NoticeObject* texts, std::uint32_t maximum,
                                                  std::uint32_t itemLow, std::uint32_t itemHigh,
                                                  std::uint32_t otherLow, std::uint32_t otherHigh, std::uint32_t)
{
    const auto* given = static_cast<const QuantityOpenTexts*>(texts);
    const QuantityOpenTexts none;
    const QuantityOpenTexts& t = given != nullptr ? *given : none;
    Open(request, t.prompt, t.label, maximum, Join(itemLow, itemHigh), Join(otherLow, otherHigh));
}

void gmQuantityDialogHandler::RecvNotice_100003D3(std::uint32_t request, NoticeObject* open, std::uint32_t maximum,
                                                  std::uint32_t itemLow, std::uint32_t itemHigh,
                                                  std::uint32_t extraLow, std::uint32_t extraHigh, std::uint32_t)
{
    const auto* given = static_cast<const QuantityTargetOpen*>(open);
    const QuantityTargetOpen none;
    const QuantityTargetOpen& o = given != nullptr ? *given : none;
    OpenWithTarget(request, o.prompt, maximum, Join(itemLow, itemHigh), o.target, Join(extraLow, extraHigh));
}

// Opens a request without a target, whose answer is notice 0x100001F2. The other object, which
// RequestItemQuantity sets to the item's parent, is watched besides the item itself.
void gmQuantityDialogHandler::Open(std::uint32_t request, const StringInfo& prompt, const StringInfo& label,
                                   std::uint32_t maximum, InstanceID item, InstanceID other)
{
    // Must come before the new values are stored: Finish uses the old item, other object and
    // target to undo the old subscriptions. The replaced request gets no answer.
    if (m_request != 0) Finish(false);
    if (m_panel != nullptr)
        if (UIElement* element = m_panel->FindDescendant(kLabel))
            if (auto* text = dynamic_cast<UIElement_Text*>(element->IsA(16))) text->SetTextContent(label);
    m_request = request;
    m_maximum = maximum;
    m_item = item;
    m_other = other;
    // Cleared before Watch is called, because Watch chooses its subscriptions by whether a target
    // is set.
    m_target = EntityTarget();
    m_extra = kInvalidEntityInstanceID;
    ClearHint();
    if (m_prompt != nullptr) m_prompt->SetTextContent(prompt);
    // Relies on m_maximum being stored already, since SetCount clamps against it. The dialog
    // therefore starts with the full amount.
    SetCount(maximum);
    if (WorldEntity* entity = GetLiveEntityByInstanceID(other))
        ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    Watch(item);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quantity dialog: request %u opened, at most %u\n",
                     static_cast<unsigned>(request), static_cast<unsigned>(maximum));
}

// Opens a request whose answer carries the target and the extra id back in notice 0x100003D4.
// There is no other object here, so Watch makes the only subscriptions.
void gmQuantityDialogHandler::OpenWithTarget(std::uint32_t request, const StringInfo& prompt, std::uint32_t maximum,
                                             InstanceID item, const EntityTarget& target, InstanceID extra)
{
    if (m_request != 0) Finish(false);
    // An invalid target is refused because HasTargetObject would then be false, and the request
    // would be watched and answered as one without a target.
    if (target.GetId() == kInvalidEntityInstanceID) return;
    m_request = request;
    m_maximum = maximum;
    m_item = item;
    m_other = kInvalidEntityInstanceID;
    m_target = target;
    m_extra = extra;
    ClearHint();
    if (m_prompt != nullptr) m_prompt->SetTextContent(prompt);
    SetCount(maximum);
    Watch(item);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quantity dialog: request %u opened for a target, at most %u\n",
                     static_cast<unsigned>(request), static_cast<unsigned>(maximum));
}

// Starts listening for what can end the request or change its maximum. With a target these are two
// notices that name the item by id; without one they are the entity's own notice and changes to
// its stack count. Call it after m_target is set.
void gmQuantityDialogHandler::Watch(InstanceID item)
{
    if (HasTargetObject()) {
        ECM_Game25::Subscribe(ECM_Game25::kId_100003BD, this);
        if (WorldEntity* player = GetLocalPlayerEntity())
            ECM_Game25::SubscribeToSource(AsNoticeEntity(player), ECM_Game25::kId_100003BE, this);
        return;
    }
    WorldEntity* entity = GetEntityByInstanceID(item);
    if (entity == nullptr) return;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(entity, kStackCount, this, false);
}

// Mirrors Watch step by step, so a subscription added there needs its counterpart here. It takes
// the same branch only while m_target is unchanged, which is why Finish calls it before resetting
// the target.
void gmQuantityDialogHandler::Unwatch(InstanceID item)
{
    if (HasTargetObject()) {
        ECM_Game25::Unsubscribe(ECM_Game25::kId_100003BD, this);
        if (WorldEntity* player = GetLocalPlayerEntity())
            ECM_Game25::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game25::kId_100003BE, this);
        return;
    }
    WorldEntity* entity = GetEntityByInstanceID(item);
    if (entity == nullptr) return;
    ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    EntityProperties::RemoveListener(entity, kStackCount, this);
}

// Writes a count clamped to the range from 1 to the maximum. With a maximum of 5, a count of 0
// becomes 1 and 9 becomes 5. A maximum of 0 still shows 1, so the field never shows 0 through this
// path.
void gmQuantityDialogHandler::SetCount(std::uint32_t count)
{
    if (count == 0)
        count = 1;
    else if (count > m_maximum)
        count = m_maximum == 0 ? 1 : m_maximum;
    m_countText = RefWString::FromFormat(u"%u", count);
    if (m_countField != nullptr) m_countField->SetLiteralText(m_countText);
}

// The field's text counts when there is a field, since the player may have edited it; m_countText
// stands in only for a layout without one.
RefWString gmQuantityDialogHandler::GetCountText() const
{
    return m_countField != nullptr ? m_countField->GetText() : m_countText;
}

// Separates an empty field from a number, so that the text handler can leave a field alone that
// the player has just emptied. For an empty field the value is 1, which the minus and plus buttons
// then start from.
gmQuantityDialogHandler::ReadCountResult gmQuantityDialogHandler::ReadCount() const
{
    const RefWString text = GetCountText();
    if (text.IsEmpty()) return {};
    // Only digits can be typed; a number past the 32-bit range is as many as allowed.
    const std::optional<std::uint32_t> value = ReadDecimalField(text.GetView());
    return {value.value_or(0xFFFFFFFFu), false};
}

void gmQuantityDialogHandler::ShowHint(std::uint32_t token, bool withMaximum)
{
    m_hintToken = token;
    StringInfo hint = quantity_dialog::TableText(token, kTextTable);
    if (withMaximum) hint.SetUIntVariable(kMaximumVariable, m_maximum);
    if (m_hint != nullptr) m_hint->SetTextContent(hint);
}

void gmQuantityDialogHandler::ClearHint()
{
    m_hintToken = 0;
    if (m_hint != nullptr) m_hint->SetLiteralText(RefWString());
}

// Sends the answer only for a readable number within the maximum; otherwise the dialog stays open
// with a hint.
void gmQuantityDialogHandler::Confirm()
{
    const std::optional<std::uint32_t> number = ReadDecimalField(GetCountText().GetView());
    if (!number) {
        ShowHint(kNotANumberToken, false);
        return;
    }
    // Reached, for example, when 8 is in the field and the stack then shrinks to 5: ReadStackCount
    // lowers the maximum but leaves the text alone. The hint names 5, the field is set to 5, and
    // the player has to confirm again.
    if (*number > m_maximum) {
        ShowHint(kTooManyToken, true);
        SetCount(m_maximum);
        return;
    }
    Finish(true, *number);
}

// The common end of a request, confirmed or not. The order matters: the answer is sent and the
// subscriptions are undone from the stored values, and only then are these reset. Without a
// confirmation the requester hears nothing from here.
void gmQuantityDialogHandler::Finish(bool confirmed, std::uint32_t count)
{
    if (confirmed) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quantity dialog: request %u answered with %u\n",
                         static_cast<unsigned>(m_request), static_cast<unsigned>(count));
        if (HasTargetObject())
            ECM_Game15::SendNotice_100003D4(m_request, m_item, count, &m_target, m_extra);
        else
            ECM_Game15::SendNotice_100001F2(m_request, m_item, count);
    }
    if (WorldEntity* other = GetLiveEntityByInstanceID(m_other))
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(other), ECM_Physics::kId_0000001F, this);
    if (m_item != kInvalidEntityInstanceID) Unwatch(m_item);
    m_request = 0;
    m_item = kInvalidEntityInstanceID;
    m_other = kInvalidEntityInstanceID;
    m_target = EntityTarget();
    m_extra = kInvalidEntityInstanceID;
    SetState(false);
}

// Ends the request when the sender is the watched item or the other object. The sender is compared
// by id, and a notice that arrives with no request open is ignored.
void gmQuantityDialogHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    const auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr || m_request == 0) return;
    if (entity->instanceID == m_item || entity->instanceID == m_other) Finish(false);
}

void gmQuantityDialogHandler::RecvNotice_100003D5(std::uint32_t kind)
{
    // The notice names the withdrawn target by its kind word.
    if (m_request != 0 && HasTargetObject() && kind == m_target.GetKind()) Finish(false);
}

// Zero is ruled out explicitly, because m_request is also 0 while nothing is open and the two
// would match.
void gmQuantityDialogHandler::RecvNotice_100000B3(NoticeObject* request)
{
    const auto* value = static_cast<const std::uint32_t*>(request);
    if (value != nullptr && *value != 0 && *value == m_request) Finish(false);
}

// Heard only while a request with a target is open, since Watch subscribes to it in that case
// alone. Notices about other items are ignored.
void gmQuantityDialogHandler::RecvNotice_100003BD(NoticeObject*, std::int32_t, std::int32_t, std::uint64_t item)
{
    if (m_request != 0 && item == m_item) Finish(false);
}

void gmQuantityDialogHandler::RecvNotice_100003BE(Entity*, EntityTarget*, std::int32_t, std::int32_t,
                                                  std::uint64_t item, std::int32_t, std::int32_t)
{
    if (m_request != 0 && item == m_item) Finish(false);
}

// Lets the maximum follow the stack while the dialog is open; a value that is not an integer
// counts as 0. The shown count is not clamped here but at the next edit or confirmation.
void gmQuantityDialogHandler::ReadStackCount(const PropertyValue& value)
{
    if (value.GetPropertyID() != kStackCount) return;
    std::int32_t count = 0;
    m_maximum = value.GetInt(count) ? static_cast<std::uint32_t>(count) : 0;
}

void gmQuantityDialogHandler::OnPropertyAdded(void*, const PropertyValue& value)
{
    ReadStackCount(value);
}

void gmQuantityDialogHandler::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    ReadStackCount(value);
}

// Handles the buttons, typing and the confirm key, then passes the message to the base class in
// every case.
int gmQuantityDialogHandler::HandleMessage(UIMessage& message)
{
    using namespace quantity_dialog;
    if (message.type == kClick) {
        switch (message.targetId) {
        case kConfirm: Confirm(); break;
        case kCancel: Finish(false); break;
        case kMaximum:
            SetCount(m_maximum);
            ClearHint();
            break;
        case kHalf:
            // Rounds down, so 5 gives 2; for a maximum of 1 the half is 0, which SetCount raises
            // to 1.
            SetCount(m_maximum / 2);
            ClearHint();
            break;
        case kOne:
            SetCount(1);
            ClearHint();
            break;
        case kMinus: {
            // An empty field reads as 1 and stays at 1. A number too long for 32 bits reads as the
            // largest value and is then clamped to the maximum.
            const std::uint32_t n = ReadCount().value;
            SetCount(n > 1 ? n - 1 : 1);
            ClearHint();
            break;
        }
        case kPlus: {
            const std::uint32_t n = ReadCount().value;
            // Comparing before adding keeps the largest 32-bit value from wrapping round to 0.
            SetCount(n < m_maximum ? n + 1 : m_maximum);
            ClearHint();
            break;
        }
        default: break;
        }
    } else if (message.type == kTextChanged && message.targetId == kCountField) {
        // Clamps while the player types: with a maximum of 20, typing 35 turns into 20. An empty
        // field is left empty, or the player could not delete the old number to type a new one.
        const ReadCountResult typed = ReadCount();
        if (!typed.empty) SetCount(typed.value);
    } else if (message.type == kKey && message.param1 == kConfirmKey && m_panel != nullptr) {
        UIElementManager* manager = GetUIElementManager();
        UIElement* focused = manager != nullptr ? manager->GetActiveElement() : nullptr;
        // The key confirms only while the focus lies inside this window, so pressing it elsewhere
        // does not answer an open request.
        if (focused != nullptr && focused->IsDescendantOf(m_panel)) Confirm();
    }
    return UIMessageHandler::HandleMessage(message);
}
