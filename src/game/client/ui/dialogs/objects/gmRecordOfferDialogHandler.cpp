/*
 * Shows one offer from a world object and passes an acceptance to the scripts. A notice from the
 * player entity brings the object's id and a record; Offer stores both, ShowOffer builds the
 * window from them, and a range check is then started through m_watch. Each way of ending the
 * offer goes through Dismiss, which hides the window, cancels that check and clears m_object. A
 * valid m_object is therefore the sign that there is still an offer to accept.
 */
#include "game/client/ui/dialogs/objects/gmRecordOfferDialogHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/dialogs/objects/ObjectDialogScripts.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {
constexpr std::uint32_t kRecordOfferActivate = 53;
constexpr std::uint32_t kPropertyObjectType = 69;
} // namespace

gmRecordOfferDialogHandler::gmRecordOfferDialogHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        m_listHolder = m_window->FindDescendant(kListHolder);
        UIElement* list = m_listHolder != nullptr ? m_listHolder->FindDescendant(kList) : nullptr;
        m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
        UIElement* title = m_window->FindDescendant(kTitle);
        // ShowOffer does nothing without a title element of class 16, so this check decides
        // whether the window can ever show an offer.
        m_title = title != nullptr ? title->IsA(16) : nullptr;
    }
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    for (UIElementID id : {kDeclineA, kAccept, kDeclineB}) SubscribeToElement(this, id, kRecordOfferActivate);
    SetState(false);
    // When the player already exists, the subscriptions to it are made at once instead of waiting
    // for a login.
    if (GetLocalPlayerEntity() != nullptr) RecvNotice_LoginFinished();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmRecordOfferDialogHandler: %s\n",
                     m_window != nullptr ? "window made" : "no window");
}

gmRecordOfferDialogHandler::~gmRecordOfferDialogHandler()
{
    SetState(false);
    // m_watch is a member whose address was given to the range check, so its triggers must be
    // cancelled before the handler's memory goes away.
    CancelTriggersFor(&m_watch);
    m_object = kInvalidEntityInstanceID;
    DetachAll();
    for (UIElementID id : {kDeclineA, kAccept, kDeclineB}) UnsubscribeFromElement(this, id, kRecordOfferActivate);
    m_list = nullptr;
    if (m_window != nullptr) NotifyHost(m_window);
}

void gmRecordOfferDialogHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

void gmRecordOfferDialogHandler::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ECM_Game10::SubscribeToSource(AsNoticeEntity(player), ECM_Game10::kId_100001FF, this);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000213, this);
}

void gmRecordOfferDialogHandler::RecvNotice_100001FF(Entity*, std::uint64_t object, NoticeObject* record)
{
    if (record == nullptr) return;
    Offer(object, *static_cast<const PrivateEncounterInfo*>(record));
}

// A new offer replaces the one held, and the scripts get no answer for the old one. Both members
// are set first because ShowOffer reads them. The record is copied, so the notice's object need
// not outlive the call.
void gmRecordOfferDialogHandler::Offer(InstanceID object, const PrivateEncounterInfo& record)
{
    m_object = object;
    m_record = record;
    ShowOffer();
    ScheduleUseRangeCheck(&m_watch, this, object);
}

void gmRecordOfferDialogHandler::ShowOffer()
{
    if (m_title == nullptr) return;
    // Only a property object's id names a record here.
    const DID id = m_record.GetEncounter();
    DBPropertiesRef described;
    // The type is checked before the id is loaded as properties. If either step fails, the title,
    // the list and the window's visibility stay untouched.
    if (DataTypeRegistry::GetTypeOfDID(id) != kPropertyObjectType || !described.SetDataID(id)) return;
    PropertyValue name;
    StringInfo title;
    if (described.Inq(kRecordName, name) && name.GetStringInfo(title)) SetElementText(m_title, title);
    // The text item belongs to the list once added, so it is made without the host.
    UIElementManager* manager = GetUIElementManager();
    UIElement* item = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kLayoutKey, kTextItem) : nullptr;
    // An item of another class cannot hold the text. It was made without a host and is in no list,
    // so it has to be destroyed here.
    if (item != nullptr && item->IsA(16) == nullptr) item->DestroyLater();
    else if (item != nullptr) {
        // If the object is gone or the scripts have no text for it, the item is still added, just
        // without text set here.
        if (WorldEntity* entity = GetLiveEntityByInstanceID(m_object)) {
            StringInfo text;
            if (ObjectDialogScripts::Get().RecordOfferText(entity, id, text)) {
                auto* textItem = static_cast<UIElement_Text*>(item->IsA(16));
                textItem->SetTextContent(text);
                // Fits the item to its content, so the text has to be set first.
                FitTextElementToContent(textItem);
            }
        }
        if (m_list != nullptr) {
            // Cleared so that the list holds only the current offer's text, and then scrolled to
            // its start.
            m_list->ClearItems();
            m_list->AppendItem(item);
            if (m_list->GetItemCount() > 0) m_list->ScrollToItem(0);
        } else {
            // No list takes the item over, so it is destroyed here.
            item->DestroyLater();
        }
    }
    // Names one specific window. This handler listens to the same notice, and an element id of 0
    // would also close its own window if an earlier offer is still shown.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kOtherWindowClose), 0);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmRecordOfferDialogHandler: shown for 0x%016llX\n",
                     static_cast<unsigned long long>(m_object));
}

void gmRecordOfferDialogHandler::RecvNotice_10000213(Entity*, std::int32_t kind)
{
    if (kind == 3 || kind == 5) Dismiss();
}

int gmRecordOfferDialogHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kRecordOfferActivate) {
        if (message.targetId == kAccept) {
            // The acceptance must go out before Dismiss, which clears the object's id. Declining
            // only dismisses, without a word to the scripts.
            if (m_object != kInvalidEntityInstanceID) ObjectDialogScripts::Get().AcceptRecordOffer(m_object, m_record);
            Dismiss();
        } else if (message.targetId == kDeclineA || message.targetId == kDeclineB) {
            Dismiss();
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

// Clearing m_object makes a later accept click send nothing. The record stays behind, but it is
// not sent without an object.
void gmRecordOfferDialogHandler::Dismiss()
{
    SetState(false);
    CancelTriggersFor(&m_watch);
    m_object = kInvalidEntityInstanceID;
}

void gmRecordOfferDialogHandler::RecvNotice_100001A0(std::uint64_t id)
{
    // The validity check comes first because m_object holds the invalid id while there is no
    // offer, and an invalid id in the notice would match it.
    if (id != kInvalidEntityInstanceID && id == m_object) Dismiss();
}

void gmRecordOfferDialogHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Only a shown window reacts, to its own element id or to 0, which addresses all.
    if (m_window == nullptr || !IsShown()) return;
    if (elementId == 0 || static_cast<UIElementID>(elementId) == m_window->GetElementID()) Dismiss();
}
