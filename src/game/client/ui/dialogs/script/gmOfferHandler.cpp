/*
 * Runs one offer at a time from its notice to the closing of the window. The offer notice stores
 * the ids, starts an adjustment in the placement view and marks the local player; OnClose undoes
 * these in turn. A confirmation question runs beside the offer with its own remembered object and
 * id, and its answer is matched by the dialog's request number. Changes to two player properties
 * and a flag notice can close the window early.
 */
#include "game/client/ui/dialogs/script/gmOfferHandler.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"

gmOfferHandler::gmOfferHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmOfferHandler", kLayoutKey, kRoot, kCloseButton)
{
    m_view = dynamic_cast<PlacementAdjustPanel*>(Child(kView, kViewClass));
    for (const std::uint32_t id : {ECM_Game51::kId_10000263, ECM_Game51::kId_100003E0, ECM_Game51::kId_1000027B})
        ECM_Game51::Subscribe(id, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    WatchPlayerProperty(kOfferSwitch);
    WatchPlayerProperty(kInteractionObject);
}

gmOfferHandler::~gmOfferHandler()
{
    for (const std::uint32_t id : {ECM_Game51::kId_10000263, ECM_Game51::kId_100003E0, ECM_Game51::kId_1000027B})
        ECM_Game51::Unsubscribe(id, this);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
}

bool gmOfferHandler::ReadConfirmed(std::uint32_t request, std::uint32_t)
{
    PropertyCollection closed;
    bool confirmed = false;
    // A dialog with no stored answer, or one without the answer property, counts as not confirmed.
    return GetClosedUIDialogAnswer(request, closed) && closed.GetBool(dialogprop::kQuestionAnswer, confirmed) &&
           confirmed;
}

void gmOfferHandler::SetMark(std::uint64_t mark)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Mark 0 stands for no mark, so the property is removed rather than stored as zero.
    if (mark == 0) {
        EntityProperties::Remove(player, kOfferMark);
        return;
    }
    PropertyValue value(kOfferMark);
    // The value is written as an instance id if the property accepts that, otherwise as a 64-bit
    // integer; if it accepts neither, the player is left unchanged.
    if (value.SetInstanceID(mark) || value.SetInt64(static_cast<std::int64_t>(mark))) EntityProperties::Set(player, value);
}

void gmOfferHandler::RecvNotice_10000263(std::uint64_t mark, std::uint64_t object, std::uint64_t third,
                                         std::int32_t value, std::uint64_t fifth, NoticeObject* itemValue)
{
    if (GetRoot() == nullptr) return;
    // Closing has to come before the new values are stored, because OnClose zeroes them and
    // removes the player's mark. A notice with the invalid id skips this and updates the open
    // window in place.
    if (object != kInvalidEntityInstanceID && GetShownByte()) Close("reset");
    m_object = object;
    m_values[0] = mark;
    m_values[1] = third;
    m_values[2] = static_cast<std::uint32_t>(value);
    m_values[3] = fifth;
    if (m_view != nullptr) {
        // The notice's values in the view's order: the placement, its anchor, the placed object,
        // the slot kind, then the name and information ids in the fifth value's two words.
        PlacementBeginRecord record;
        record.dialogOwner = this;
        record.placementId = mark;
        record.anchorId = object;
        record.placedId = third;
        record.slotKind = static_cast<std::uint32_t>(value);
        record.nameId = static_cast<std::uint32_t>(fifth);
        // A fifth value of 0x0000000700000003 gives name id 3 and information id 7.
        record.infoId = static_cast<std::uint32_t>(fifth >> 32);
        if (const auto* item = static_cast<const PropertyValue*>(itemValue)) record.item = *item;
        // An adjustment still running here belongs to an earlier notice that did not close the
        // window; it is committed before the next one begins.
        if (m_adjusting) m_view->Commit();
        m_view->Begin(record);
        m_adjusting = true;
        m_view->SetVisible(true);
    }
    SetMark(mark);
    ShowFor(object);
}

void gmOfferHandler::RecvNotice_100003E0(std::int32_t object, std::uint64_t id, NoticeObject* text)
{
    m_confirm.Close();
    StringInfo question;
    question.SetTokenAndTable(kConfirmToken, kConfirmTable);
    if (const auto* given = static_cast<const StringInfo*>(text)) question.SetVariableStringInfo(kConfirmVariable, *given);
    PropertyCollection request;
    request.SetEnum(dialogprop::kKind, 2);
    request.SetStringInfo(dialogprop::kQuestionText, question);
    // The answer arrives in a later notice that carries just the request number, so the step is
    // kept here until then.
    m_askedObject = object;
    m_askedId = id;
    m_confirm.Show(this, request);
}

void gmOfferHandler::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // Answers to other dialogs arrive here too; request 0 is refused so that it cannot match an
    // empty slot.
    if (request == 0 || request != m_confirm.GetRequest()) return;
    const bool confirmed = readConfirmed(request, answer);
    m_confirm.TakeAnswer(request);
    if (confirmed && m_askedId != kInvalidEntityInstanceID && m_askedObject != 0)
        ScriptPanelScripts::Get().ConfirmOffer(static_cast<std::uint32_t>(m_askedObject), m_askedId);
    m_askedObject = 0;
    m_askedId = kInvalidEntityInstanceID;
}

void gmOfferHandler::RecvNotice_1000027B(std::uint64_t, std::int32_t flags)
{
    // Flags 8 or 12 keep the window open, flags 4 or 0 close it.
    if ((flags & kKeepFlag) == 0 && GetShownByte()) Close("flags");
}

void gmOfferHandler::OnPlayerProperty(const PropertyValue& before, const PropertyValue& after)
{
    if (!GetShownByte()) return;
    if (after.GetPropertyID() == kOfferSwitch) {
        bool on = false;
        // If the property holds no readable bool, on stays false and the window closes.
        after.GetBool(on);
        if (!on) Close("offers switched off");
    } else if (after.GetPropertyID() == kInteractionObject) {
        std::uint64_t was = kInvalidEntityInstanceID, now = kInvalidEntityInstanceID;
        before.GetInstanceID(was);
        after.GetInstanceID(now);
        // With object 5 shown, a change from 5 to 7 closes the window, while 7 to 5 leaves it
        // open.
        if (now != was && now != m_object) Close("another object");
    }
}

void gmOfferHandler::OnClose()
{
    m_confirm.Close();
    if (m_view != nullptr && m_adjusting) m_view->Commit();
    m_adjusting = false;
    // The stored mark is tested before the loop below zeroes it; without a mark the player's
    // property is not touched.
    if (m_values[0] != 0) SetMark(0);
    m_object = kInvalidEntityInstanceID;
    for (std::uint64_t& v : m_values)
        v = 0;
}
