/*
 * Lists the game's progress records as meter items and shows an indicator while some record is
 * incomplete and the player's position is below a threshold. The player can appear before or after
 * the child elements, so the constructor, the login notice and UpdateChildren each do what is
 * possible at that moment, and repeating a step is harmless to the list. Two flags, one for
 * incomplete items and one for the threshold, are updated on separate paths and meet in
 * UpdateIndicator. The player is held by id, and its listeners are dropped when it goes.
 */
#include "game/client/ui/blocks/records/panels/ProgressListPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/lists/FilteredListBox.h"
#include "game/client/ui/blocks/records/panels/ProgressMeterPanel.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"

namespace {

// With a last step of 5, an item at step 4 is incomplete and one at step 5 is not.
bool IsIncomplete(const ProgressMeterPanel& item)
{
    return item.CurrentStep() < GetRecordPanelServices().LastProgressStep(item.GetIndex());
}

} // namespace

ProgressListPanel::ProgressListPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // Without a player there is nothing to watch yet, so the rest waits for the login notice.
    if (GetLocalPlayerEntity() == nullptr) {
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        return;
    }
    WatchPlayer();
    FillList();
}

ProgressListPanel::~ProgressListPanel()
{
    Unbind();
    DetachAll();
}

void ProgressListPanel::Unbind()
{
    // The player is found through the stored id, so the id is reset only after the listeners are
    // removed.
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) {
        EntityProperties::RemoveListener(player, kKnown, this);
        EntityProperties::RemoveListener(player, kPosition, this);
    }
    m_playerId = kInvalidEntityInstanceID;
}

void ProgressListPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // The list is looked up by id and class, and the cast is tested as well; if either fails, the
    // panel works without a list and FillList and AddRecord do nothing.
    UIElement* list = FindChildElementOfClass(this, kRecordList, FilteredListBox::kClassId);
    m_recordList = list != nullptr ? dynamic_cast<FilteredListBox*>(list) : nullptr;
    m_threshold = GetRecordPanelServices().ProgressThreshold();
    // Watched before the list and the threshold existed, the panel fills and measures again now.
    if (m_playerId != kInvalidEntityInstanceID) {
        // Repeats what WatchPlayer showed, since the child elements may not have existed when it
        // ran.
        if (m_lacksKnown) ShowKnown(true);
        // The position is compared again because the threshold has only now been read.
        ReadPosition();
        FillList();
    }
}

void ProgressListPanel::RecvNotice_LoginFinished()
{
    WatchPlayer();
    FillList();
}

void ProgressListPanel::WatchPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The same player is not subscribed twice; for a new one, Unbind first takes the listeners off
    // the old one.
    if (player == nullptr || player->instanceID == m_playerId) return;
    Unbind();
    m_playerId = player->instanceID;
    SubscribeToPlayerPresence(*this, player);
    unsigned heard = 0;
    for (std::uint32_t id : {ECM_Game86::kId_10000252, ECM_Game86::kId_100002C1, ECM_Game86::kId_100002C3})
        heard += ECM_Game86::Subscribe(id, this) ? 1 : 0;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ProgressListPanel: %u of the game's record notices heard\n",
                     heard);
    PropertyValue known;
    // The property is watched only while the player lacks it, because its first arrival is all the
    // panel waits for.
    if (!EntityProperties::Inq(player, kKnown, known)) {
        EntityProperties::AddListener(player, kKnown, this, false);
        m_lacksKnown = true;
        ShowKnown(true);
    }
    // Reads the present position, so the indicator does not have to wait for the first change.
    ReadPosition();
    EntityProperties::AddListener(player, kPosition, this, false);
}

void ProgressListPanel::ReadPosition()
{
    PropertyValue value;
    std::int64_t position = 0;
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    // A missing player, a missing property or a value that is not a 64-bit integer counts as not
    // reached. The threshold itself counts as reached: at 100, position 100 passes and 99 does
    // not.
    m_thresholdReached = player != nullptr && EntityProperties::Inq(player, kPosition, value) &&
                         value.GetType() == PropertyType::Int64 && value.GetInt64(position) &&
                         position >= m_threshold;
    UpdateIndicator();
}

void ProgressListPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    // Only the watched player's own notice counts; the comparison needs the id that Unbind resets.
    if (player == nullptr || source != AsNoticeEntity(player)) return;
    Unbind();
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}

void ProgressListPanel::ShowKnown(bool lacking)
{
    if (UIElement* lacks = FindDescendant(kLacksChild)) lacks->SetVisible(lacking);
    if (UIElement* holds = FindDescendant(kHoldsChild)) holds->SetVisible(!lacking);
}

// Both flags feed this one place, so each path that changes either of them calls it afterwards.
void ProgressListPanel::UpdateIndicator()
{
    if (UIElement* indicator = FindDescendant(kIncompleteChild))
        indicator->SetVisible(m_hasIncomplete && !m_thresholdReached);
}

void ProgressListPanel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // An added value takes the same path as a changed one; the old value is ignored there, so the
    // new one can stand in for it.
    OnPropertyChanged(owner, value, value);
}

void ProgressListPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kKnown) {
        // Once the property has arrived, the children are switched and this listener removes
        // itself, while the position listener stays.
        m_lacksKnown = false;
        ShowKnown(false);
        if (WorldEntity* player = GetEntityByInstanceID(m_playerId))
            EntityProperties::RemoveListener(player, kKnown, this);
    } else if (newValue.GetPropertyID() == kPosition) {
        std::int64_t position = 0;
        // Judged from the value passed in, by the same rule as ReadPosition.
        m_thresholdReached = newValue.GetType() == PropertyType::Int64 && newValue.GetInt64(position) &&
                             position >= m_threshold;
        UpdateIndicator();
    }
}

// Can run again at any time: AddRecord refuses a record that is already listed, so a second pass
// adds only new ones.
void ProgressListPanel::FillList()
{
    if (m_recordList == nullptr) return;
    RecordPanelServices& services = GetRecordPanelServices();
    for (const std::uint32_t record : services.ProgressRecords())
        if (services.AcceptsProgressRecord(record)) AddRecord(record);
}

ProgressMeterPanel* ProgressListPanel::FindItem(std::uint32_t record) const
{
    if (m_recordList == nullptr) return nullptr;
    for (std::int32_t i = 0; i < m_recordList->GetItemCount(); ++i) {
        // Items of another class are passed over, so the list may hold other elements too.
        auto* item = dynamic_cast<ProgressMeterPanel*>(m_recordList->GetItem(i));
        if (item != nullptr && item->GetIndex() == record) return item;
    }
    return nullptr;
}

// Returns true only when a new item was listed. No list, a duplicate, an element of the wrong
// class and a refused append all give false, and an element made on the way is destroyed.
bool ProgressListPanel::AddRecord(std::uint32_t record)
{
    if (m_recordList == nullptr || FindItem(record) != nullptr) return false;
    UIElement* made = GetRecordPanelServices().MakeMappedElement(kItemLayout, kItemElement);
    auto* item = made != nullptr && made->IsA(ProgressMeterPanel::kClassId) != nullptr
                     ? dynamic_cast<ProgressMeterPanel*>(made)
                     : nullptr;
    if (item == nullptr) {
        if (made != nullptr) made->DestroyLater();
        return false;
    }
    // The record is selected before the item joins the list, because FindItem recognises items by
    // their index and the name and step read below belong to the selected record.
    item->SelectRecord(record);
    if (!m_recordList->AppendItem(item)) {
        // The list did not take the item, so it is still this method's to destroy.
        item->DestroyLater();
        return false;
    }
    // The search text is set before the list is asked whether the item matches, and the answer
    // decides whether the new item starts out visible.
    item->SetStringInfoProperty(kSearchText, item->GetRecord().name);
    item->SetVisible(m_recordList->ItemMatches(item));
    // A complete item leaves the flag alone, since another item may have raised it; the full count
    // is made in OnRecordChanged.
    if (IsIncomplete(*item)) {
        m_hasIncomplete = true;
        UpdateIndicator();
    }
    return true;
}

void ProgressListPanel::RecvNotice_10000252(std::int32_t record)
{
    LogNoticeHeard("ProgressListPanel", *this, "a record of the game's added");
    // The notice carries the id as a signed number; the cast keeps its bits, so -1 becomes
    // 4294967295.
    OnRecordAdded(static_cast<std::uint32_t>(record));
}

void ProgressListPanel::RecvNotice_100002C1(std::int32_t record)
{
    LogNoticeHeard("ProgressListPanel", *this, "a record of the game's removed");
    OnRecordRemoved(static_cast<std::uint32_t>(record));
}

void ProgressListPanel::OnRecordAdded(std::uint32_t record)
{
    AddRecord(record);
}

void ProgressListPanel::OnRecordRemoved(std::uint32_t record)
{
    ProgressMeterPanel* item = FindItem(record);
    // An item can only have been found in an existing list, so the list pointer needs no test
    // after this.
    if (item == nullptr) return;
    // The item leaves the list before it is destroyed, and only what the list hands back is
    // destroyed.
    if (UIElement* removed = m_recordList->RemoveItem(item)) removed->DestroyLater();
}

void ProgressListPanel::OnRecordChanged(std::uint32_t)
{
    // Each listed item against its own record's last step, so the flag holds exactly while one
    // listed record is incomplete.
    m_hasIncomplete = false;
    // The record in the notice does not matter, as all items are counted anew. Without a list the
    // loop does not run and the flag stays false, which hides the indicator.
    for (std::int32_t i = 0; m_recordList != nullptr && i < m_recordList->GetItemCount(); ++i) {
        auto* item = dynamic_cast<ProgressMeterPanel*>(m_recordList->GetItem(i));
        if (item != nullptr && IsIncomplete(*item)) m_hasIncomplete = true;
    }
    UpdateIndicator();
}
