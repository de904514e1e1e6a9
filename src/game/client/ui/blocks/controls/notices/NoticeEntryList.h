// NoticeEntryList (0x10000113): a list (0x100016DC) of record entries the game's notices fill: a
// replace-all notice puts one entry per record id in its order, an add-one notice appends one; each
// entry is a record-bound text made from mapped layout 0x100000A3 (element 0x100016DF), marked as a
// background and its image a drag source of its record. The empty-list child (0x100017FF) shows
// exactly while a replace-all left the list empty. Whenever its visibility on screen changes it tells
// the visibility sink. The replace-all notice is the game's 0x10000290 (a word array of record
// ids), the add-one notice 0x1000028E (one record id), both heard once a player is known. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class WorldEntity;

// Where the list's visibility changes go; none by default. The program installs
// RaiseNoticeEntryListShown, which raises the game's global shown switch (0x100002FC) with the
// new visibility, so every listener of that switch (the entity watch list) follows the list.
using NoticeEntryListVisibilitySink = void (*)(bool visible);
NoticeEntryListVisibilitySink SetNoticeEntryListVisibilitySink(NoticeEntryListVisibilitySink sink);
bool HasNoticeEntryListVisibilitySink();
void RaiseNoticeEntryListShown(bool visible);

class NoticeEntryList : public UIElement_Type14, public ECM_Session, public ECM_Physics, public ECM_Game50 {
public:
    static constexpr std::uint32_t kClassId = 0x10000113;
    static constexpr UIElementID kList = 0x100016DC, kEmptyChild = 0x100017FF, kEntryElement = 0x100016DF;
    static constexpr std::uint32_t kEntryLayoutKey = 0x100000A3;

    NoticeEntryList(LayoutDesc* layout, const ElementDesc& desc);
    ~NoticeEntryList() override;

    void UpdateChildren() override;
    void SetVisible(bool visible) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000290(NoticeObjectList* recordIds) override;
    void RecvNotice_1000028E(std::int32_t recordId) override;

    void OnReplaceAll(const std::vector<std::uint32_t>& recordIds);
    void OnAddOne(std::uint32_t recordId);
    void AddEntry(std::uint32_t recordId);

    UIElement_ListBox* GetList() const { return m_list; }

private:
    void WatchPlayer(WorldEntity* player);

    bool m_shownOnScreen = false;
    bool m_hearsRecords = false;
    UIElement_ListBox* m_list = nullptr;
};
