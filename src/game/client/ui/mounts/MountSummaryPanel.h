// MountSummaryPanel (0x100001D5): shows the player's mount: its preview (built once, shown while
// the panel is on screen), its name with renaming in place (the rename button or a click on the
// name opens the edit; confirm or Enter renames, cancel or Escape leaves it), an indicator of the
// player's mode (enum 0x10004FFA), an element shown while the player's bitfield 0x10002A90 has
// none of the bits 0x38, and a bag view of the player's mount items, which may be dropped on the
// preview. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class UIElement_Text;
class WorldEntity;

class MountSummaryPanel : public UIElement_Type14,
                          public ECM_Game02,
                          public EntityWatcher,
                          public PropertyObserver,
                          public ECM_Game98 {
public:
    static constexpr std::uint32_t kClassId = 0x100001D5, kRefreshClass = 0x100001A4;
    static constexpr UIElementID kPreview = 0x10003231, kBagView = 0x10003232, kNameText = 0x1000337C,
                                 kNameFrame = 0x1000337D, kRenameButton = 0x10003379, kEditGroup = 0x10003374,
                                 kConfirm = 0x10003375, kCancel = 0x10003376, kNameEdit = 0x10003377,
                                 kModeIndicator = 0x1000327C, kUnflagged = 0x100033C3;
    static constexpr PropertyID kMode = 0x10004FFA, kFlagsChanged = 0x10002A3A, kFlags = 0x10002A90,
                                kDragInstance = 0x100013BF, kDragKind = 0x10000320, kDragLocked = 0x10000507,
                                kDragRecord = 0x10000C1E, kItemBits = 0x10000F82;
    static constexpr std::uint32_t kFlagMask = 0x38, kMountItemBit = 0x20000000, kDragKindItem = 2;
    static constexpr StateID kModeTwo = 0x10000334, kModeOne = 0x10000333, kModeOther = 0x10000335;
    static constexpr std::uintptr_t kEnterKey = 162, kEscapeKey = 145;
    static constexpr std::int32_t kSetsKind = 2;

    MountSummaryPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~MountSummaryPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnShownOnScreenChanged(bool shown) override;

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void RecvNotice_10000169() override;
    void RecvNotice_10000469(Entity*, std::int32_t kind) override;
    void RecvNotice_1000046D(Entity*, std::uint32_t kind) override;

    void SetEditing(bool editing);
    void CommitName();
    void UpdateModeIndicator();
    // Whether an element dragged over the bag view may be dropped on the mount.
    static bool AcceptDroppedItem(UIElement* element);

    bool IsEditing() const { return m_editing; }
    bool IsPreviewBuilt() const { return m_previewBuilt; }

private:
    void RefreshSummaryPreview();
    void UpdateUnflagged();
    void OnSetsNotice(std::int32_t kind);

    bool m_previewBuilt = false;
    bool m_editing = false;
    UIElement* m_bagView = nullptr;
    UIElement_Text* m_nameText = nullptr;
    UIElement* m_nameFrame = nullptr;
    UIElement* m_renameButton = nullptr;
    UIElement* m_editGroup = nullptr;
    UIElement* m_confirm = nullptr;
    UIElement* m_cancel = nullptr;
    UIElement_Text* m_nameEdit = nullptr;
    WorldEntity* m_player = nullptr;
    // Looked up again at the end: the entity may have gone before the element.
    std::uint64_t m_playerId = 0;
};
