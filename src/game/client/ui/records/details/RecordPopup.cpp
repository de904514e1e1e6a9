/*
 * Runs a window around one record details list: UpdateChildren finds the list, ShowRecord hands it
 * a record, and a close message hides the window without destroying it. The record and entry count
 * of the last fill are kept, so a repeated request writes nothing to the list. UpdateChildren has
 * to run before ShowRecord, which does nothing while the list pointer is null.
 */
#include "game/client/ui/records/details/RecordPopup.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/details/RecordViewServices.h"

RecordPopup::RecordPopup(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    SubscribeToElement(this, kCloseA, kCloseMessage);
    SubscribeToElement(this, kCloseB, kCloseMessage);
}

RecordPopup::~RecordPopup()
{
    UnsubscribeFromElement(this, kCloseA, kCloseMessage);
    UnsubscribeFromElement(this, kCloseB, kCloseMessage);
    // The details child may have gone before its host: ask the tree, not the kept pointer.
    UIElement* details = FindDescendant(kDetails);
    if (auto* list = details != nullptr ? dynamic_cast<RecordDetailsList*>(details->IsA(RecordDetailsList::kClassId)) : nullptr)
        list->ClearItems();
}

UIElement* RecordPopup::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement_Type14::IsA(classNumber);
}

RecordViewServices& RecordPopup::Services()
{
    return m_services != nullptr ? *m_services : GetRecordViewServices();
}

void RecordPopup::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* details = FindDescendant(kDetails);
    m_details = details != nullptr ? dynamic_cast<RecordDetailsList*>(details->IsA(RecordDetailsList::kClassId)) : nullptr;
}

int RecordPopup::HandleMessage(UIMessage& message)
{
    // Hiding does not consume the message: the base class still handles it and supplies the return
    // value.
    if (message.type == kCloseMessage && (message.targetId == kCloseA || message.targetId == kCloseB)) SetVisible(false);
    return UIElement_Type14::HandleMessage(message);
}

void RecordPopup::ShowRecord(DID record)
{
    if (m_details == nullptr) return;
    // The entry count serves as a change key: the same record going from 3 to 4 entries is written
    // to the list again, while 3 and 3 skips the write.
    const std::uint32_t key = Services().EntryCount(record, false);
    if (record != m_lastRecord || key != m_lastKey) {
        m_details->SetDataIDProperty(RecordViewIds::kRecord, DataID::Raw(record, 0));
        m_lastRecord = record;
        m_lastKey = key;
    }
    if (IsVisibleOnScreen()) {
        if (UIElement* parent = GetParent()) parent->MatchFrontDrawOrder(this);
    } else {
        SetVisible(true);
    }
}
