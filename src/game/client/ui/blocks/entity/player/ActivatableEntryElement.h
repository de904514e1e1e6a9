// ActivatableEntryElement (0x10000058): one game record, named by a DataID (0x10000E07), with its
// icon, name and description, that the local player can make the active one or stop being active
// through a toggle button (0x10001488) and a context menu. The player's active record is its
// property 0x10001C6F; the button shows pressed (7) while it is this record, else released (11),
// and shows at all only while the scripts find the player eligible. Activating asks the scripts
// only: the pressed look follows when the property's change arrives. Without a local player there
// is no menu and menu commands are ignored. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ContextMenu;
class UIElement_Text;
class WorldEntity;

class ActivatableEntryElement : public UIElement,
                                public ECM_Physics,
                                public ECM_Game12,
                                public ECM_Game03,
                                public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000058;
    static constexpr PropertyID kBindings = 0x10000314, kNameChild = 0x100006E1, kDescriptionChild = 0x10000C13,
                                kIconChild = 0x100005E9;
    static constexpr PropertyID kRecordId = 0x10000E07, kShownName = 0x10003B32, kActiveRecord = 0x10001C6F;
    static constexpr UIElementID kToggleButton = 0x10001488;
    static constexpr std::uint32_t kActivateCommand = 0x10000080, kDeactivateCommand = 0x10000081;
    static constexpr std::uint32_t kActivateToken = 0x099D6DA5, kDeactivateToken = 0x081C4C45, kMenuTable = 0x10000001;
    static constexpr std::uint32_t kFlaggedTip = 0x067246E0, kPlainTip = 0x066C6720, kTipTable = 0x10000065;
    static constexpr StateID kActiveState = 7, kInactiveState = 11;
    static constexpr std::uint32_t kMenuRequest = 43, kPress = 50, kActivate = 53, kMenuCommand = 56;

    ActivatableEntryElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ActivatableEntryElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void SetRecordId(DID record);
    bool IsActive() const;
    bool IsEligible() const;
    void Refresh();
    void FillDisplay();
    void ClearDisplay();
    // False (out untouched) when the player may not use the feature.
    bool BuildContextMenu(ContextMenu& out) const;
    void ShowContextMenu();
    void OnMenuCommand(std::uint32_t command);
    void WatchPlayer();
    void WatchActiveRecord();
    // The game notices of the player's state: the record's state changed (watch the property
    // again and refresh), or the player named by the id went (stop listening to it).
    void OnRecordStateNotice();
    void OnPlayerGoneNotice(InstanceID id);
    // The player's notices behind them. Three of the record family and three of the player family
    // change what the player may use: watch the property again and refresh. The fourth of the record
    // family and the two of the player family that carry an entity's id drop the listeners when the
    // id is the player's, then refresh.
    void RecvNotice_100001B3(Entity*, NoticeObject*) override { OnRecordStateNotice(); }
    void RecvNotice_1000023C(Entity*, std::uint64_t, bool) override { OnRecordStateNotice(); }
    void RecvNotice_10000202(Entity*, std::uint64_t) override { OnRecordStateNotice(); }
    void RecvNotice_10000160(Entity*, std::uint64_t id) override { OnPlayerGoneNotice(id); }
    void RecvNotice_10000212(Entity*, std::uint64_t id, NoticeObject*) override { OnPlayerGoneNotice(id); }
    void RecvNotice_1000005A(Entity*, std::uint64_t id) override { OnPlayerGoneNotice(id); }
    void RecvNotice_10000072(Entity*, NoticeObject*) override { OnRecordStateNotice(); }
    void RecvNotice_100000E0(Entity*) override { OnRecordStateNotice(); }
    void RecvNotice_10000142(Entity*, NoticeObject*) override { OnRecordStateNotice(); }

    DID GetRecordId() const { return m_recordId; }
    UIElement* GetToggleButton() const { return m_button; }

private:
    bool BindChildren(const PropertyValue& bindings);

    DID m_recordId = InvalidDID;
    UIElement_Text* m_nameText = nullptr;
    UIElement_Text* m_descriptionText = nullptr;
    UIElement* m_button = nullptr;
    UIElement* m_icon = nullptr;
    StringInfo m_name;
    StringInfo m_description;
    DID m_iconId = InvalidDID;
};
