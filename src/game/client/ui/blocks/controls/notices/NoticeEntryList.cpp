/*
 * Fills a list box from record notices and reports changes of its on-screen visibility. Both
 * notices end in AddEntry, which makes one element per record and hands it to the list;
 * replace-all clears the list first. The record subscriptions are made once, when a player is
 * first known, while the player's presence is subscribed to at each binding. Visibility goes out
 * through a sink shared by all instances, so the list needs no knowledge of who follows it.
 */
#include "game/client/ui/blocks/controls/notices/NoticeEntryList.h"

#include "core/log/LogSystem.h"
#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "game/client/ui/blocks/controls/listeners/RecordBoundText.h"

namespace {

// One sink serves the whole program; while it is null, visibility changes are recorded in the
// element but told to nobody.
NoticeEntryListVisibilitySink g_visibilitySink = nullptr;

} // namespace

// The previous sink is returned so that a caller can put it back later.
NoticeEntryListVisibilitySink SetNoticeEntryListVisibilitySink(NoticeEntryListVisibilitySink sink)
{
    const NoticeEntryListVisibilitySink previous = g_visibilitySink;
    g_visibilitySink = sink;
    return previous;
}

bool HasNoticeEntryListVisibilitySink()
{
    return g_visibilitySink != nullptr;
}

void RaiseNoticeEntryListShown(bool visible)
{
    // The switch has no fire function of its own: it goes out as the notice system raises any
    // global notice.
    NoticeFireGlobal(ECM_Game03::kId_100002FC, [](NoticeInterface* listener, void* value) {
        // The value points at the parameter of RaiseNoticeEntryListShown, so it is valid only
        // until that function returns.
        static_cast<ECM_Game03*>(listener)->RecvNotice_100002FC(*static_cast<bool*>(value));
    }, &visible);
}

NoticeEntryList::NoticeEntryList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) WatchPlayer(player);
}

void NoticeEntryList::WatchPlayer(WorldEntity* player)
{
    // A later login binds again: one subscription, not two.
    if (!m_hearsRecords) {
        ECM_Game50::Subscribe(ECM_Game50::kId_10000290, this);
        ECM_Game50::Subscribe(ECM_Game50::kId_1000028E, this);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NoticeEntryList: hearing the game's record notices\n");
    }
    m_hearsRecords = true;
    SubscribeToPlayerPresence(*this, player);
}

void NoticeEntryList::RecvNotice_10000290(NoticeObjectList* recordIds)
{
    std::vector<std::uint32_t> ids;
    // A null array becomes an empty list, which clears the entries and shows the empty-list child.
    if (const auto* words = reinterpret_cast<const Buffer<std::uint32_t>*>(recordIds))
        ids.assign(words->begin(), words->end());
    OnReplaceAll(ids);
}

void NoticeEntryList::RecvNotice_1000028E(std::int32_t recordId)
{
    OnAddOne(static_cast<std::uint32_t>(recordId));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NoticeEntryList: record %d added, heard by 0x%08X\n", recordId,
                     static_cast<unsigned>(GetElementID()));
}

NoticeEntryList::~NoticeEntryList()
{
    DetachAll();
}

void NoticeEntryList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindDescendant(kList);
    // IsA gives null for an element that is not a list box, and m_list is then null, which
    // AddEntry and OnReplaceAll test for.
    m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
}

void NoticeEntryList::SetVisible(bool visible)
{
    UIElement_Type14::SetVisible(visible);
    // The element's real on-screen state is compared, not the argument, since the two can differ.
    // Two SetVisible(true) calls that both leave it on screen reach the sink once, and a first
    // hide reports nothing because the state starts as false.
    const bool onScreen = IsVisibleOnScreen();
    if (onScreen == m_shownOnScreen) return;
    m_shownOnScreen = onScreen;
    if (g_visibilitySink != nullptr) g_visibilitySink(onScreen);
}

void NoticeEntryList::OnReplaceAll(const std::vector<std::uint32_t>& recordIds)
{
    UIElement* empty = FindDescendant(kEmptyChild);
    // Both children are checked before clearing, so a layout that lacks one keeps its list
    // untouched.
    if (m_list == nullptr || empty == nullptr) return;
    m_list->ClearItems();
    for (std::uint32_t id : recordIds)
        AddEntry(id);
    empty->SetVisible(recordIds.empty());
}

void NoticeEntryList::OnAddOne(std::uint32_t recordId)
{
    UIElement* empty = FindDescendant(kEmptyChild);
    if (empty == nullptr) return;
    AddEntry(recordId);
    empty->SetVisible(false);
}

void NoticeEntryList::AddEntry(std::uint32_t recordId)
{
    UIElementManager* manager = GetUIElementManager();
    if (m_list == nullptr || manager == nullptr) return;
    UIElement* made = manager->CreateElementFromMappedLayout(nullptr, kEntryLayoutKey, kEntryElement);
    auto* entry = dynamic_cast<RecordBoundText*>(made);
    if (entry == nullptr) {
        // An element of another class was still created, so it is destroyed here rather than left
        // without an owner.
        if (made != nullptr) made->DestroyLater();
        return;
    }
    entry->SetRecord(recordId);
    entry->SetBackground(true, recordId);
    // A refused entry has no list to hold it, so it is destroyed here too.
    if (!m_list->AppendItem(entry)) entry->DestroyLater();
}

void NoticeEntryList::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) WatchPlayer(player);
}

void NoticeEntryList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // The player went: nothing of it is heard any more.
    StopListeningOnNotice(*this, source);
}
