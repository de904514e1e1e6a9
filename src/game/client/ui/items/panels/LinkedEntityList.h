// LinkedEntityList (0x100000F7): lists the entities linked to the local player (two object
// properties and a list of further ones) and offers four actions on the selected entry: a
// confirmation by the entry's typed name that runs the entry's release script, two roster
// notices, and a mapped game action unless it is still waiting. The game scripts describe each
// entry. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

class UIElement_ListBox;
class WorldEntity;

class LinkedEntityList : public UIElement_Type14, public ECM_Session, public ECM_Client, public ECM_Physics,
                         public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000F7;
    static constexpr UIElementID kEntryList = 0x10003F5D, kEmptyText = 0x10003F7A;
    static constexpr UIElementID kConfirmButton = 0x10003F48, kFirstRosterButton = 0x10003F49,
                                 kSecondRosterButton = 0x10003F4A, kActionButton = 0x10003F8C;
    static constexpr UIElementID kNameChild = 0x10001355, kSecondNameChild = 0x10001356, kKindChild = 0x10003F54,
                                 kCountBox = 0x10003FB3, kCountText = 0x10003FAF, kFirstRecord = 0x1000135A,
                                 kSecondRecord = 0x1000135B, kImageChild = 0x10001398;
    static constexpr PropertyID kFirstLinked = 0x1000641A, kSecondLinked = 0x10001AE5, kFurtherLinked = 0x100063E4,
                                kOwnEntry = 0x10000AEB, kFirstOwner = 0x10001914, kLinkRecords = 0x1000641B,
                                kLinkRecordId = 0x10006420, kLinkRecordOwner = 0x1000641D, kItemTemplate = 0x10003F4C;
    static constexpr std::uint32_t kKindEnum = 0x10000094, kTable = 0x10000071, kMarkedToken = 0x040021AE,
                                   kUnmarkedToken = 0x073579CE;
    static constexpr std::uint32_t kSelectionMessage = 60, kClickMessage = 53;
    static constexpr std::uint32_t kUsable = 11, kUnusable = 18;
    static constexpr std::uint32_t kNameMismatchMessage = 0x100003E3, kWaitingMessage = 0x1000038D,
                                   kNoActionMessage = 0x10000389;
    static constexpr std::uint32_t kActionMap = 10, kActionPlain = 0x1000018F, kActionSpecial = 0x10000190,
                                   kActionMarked = 0x10000191;

    LinkedEntityList(LayoutDesc* layout, const ElementDesc& desc);
    ~LinkedEntityList() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void Rebuild();
    void AddEntry(std::uint64_t id);
    // 0 for an entry the list did not make.
    std::uint64_t GetEntryId(UIElement* entry) const;
    void UpdateButtons();
    static bool IsLinked(WorldEntity* entity, std::uint64_t id);
    // The confirmation asks the player to type the selected entry's name; at most one at a time.
    bool OpenConfirmDialog();
    void OnDialogResult(std::uint32_t request, const PropertyCollection& result);
    void SendRosterNotice(bool first);
    void RunEntryAction();

    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(owner, value);
    }
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }

    UIElement_ListBox* GetEntryList() const { return m_entryList; }
    std::uint32_t GetPendingDialog() const { return m_pendingDialog; }
    bool HasOwnEntry() const { return m_ownEntry; }
    std::uint64_t GetFirstLinkedId() const { return m_firstLinkedId; }
    std::uint64_t GetSecondLinkedId() const { return m_secondLinkedId; }
    std::size_t GetFurtherLinkedCount() const { return m_furtherLinkedIds.size(); }

private:
    void OnPlayerProperty(void* owner, const PropertyValue& value);
    // The selected entry's id, 0 without a selection.
    std::uint64_t SelectedId() const;
    StringInfo EntryName(UIElement* entry) const;

    UIElement_ListBox* m_entryList = nullptr;
    std::uint64_t m_firstLinkedId = 0;
    std::uint64_t m_secondLinkedId = 0;
    std::unordered_set<std::uint64_t> m_furtherLinkedIds;
    std::unordered_map<UIElement*, std::uint64_t> m_idByEntry;
    bool m_ownEntry = false;
    std::uint32_t m_pendingDialog = 0;
    // By id, so a player that went is never touched.
    InstanceID m_player = kInvalidEntityInstanceID;
};
