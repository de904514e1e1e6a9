// InfoBlockSlotElement (0x1000004F): shows one game record as the record query describes it: its
// icon, name and description, a row of rank pips, an overlay and a badge image and an action
// button. Clicking it runs the record's scripts; the player's record notices re-read it. Every
// child is optional and named by the element's own layout properties. Two registered classes
// only change the class id or the activation (InfoBlockSlotPlainElement,
// InfoBlockSlotScriptElement); RankNodeElement builds a rank tree's node on it. Main thread only.
#pragma once

#include <cstdint>
#include <set>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/records/log/RecordRowBinding.h"
#include "game/client/ui/blocks/records/slots/InfoBlockRecord.h"

class UIElement_ListBox;
class WorldEntity;

class InfoBlockSlotElement : public UIElement_Button,
                             public ECM_Game14,
                             public PropertyObserver,
                             public EntityWatcher,
                             public RecordRowBinding {
public:
    static constexpr std::uint32_t kClassId = 0x1000004F;
    // Layout properties naming the children (enumerated element ids).
    static constexpr PropertyID kIconChild = 0x10000F0C, kSecondChild = 0x10001D96, kNameChild = 0x10000313;
    static constexpr PropertyID kDescriptionChild = 0x10000B44, kRecordViewChild = 0x100014A3;
    static constexpr PropertyID kRankListChild = 0x10001741, kOverlayChild = 0x100030C1, kBadgeChild = 0x10003312;
    static constexpr PropertyID kButtonChild = 0x10003A27;
    // Properties the slot writes or reads.
    static constexpr PropertyID kRecordId = 0x10000421, kMaximumRank = 0x1000157E, kCurrentRank = 0x10003BEA;
    static constexpr PropertyID kDragId = 0x10000A6B, kDragKeyType = 0x10000B43, kDragFlag = 0x10000994;
    static constexpr PropertyID kDragFilter = 0x10004C9B, kHighlight = 0x647, kDragEnabled = 0x100012AD;
    static constexpr PropertyID kQueryValue = 0x10000E05, kStateTargets = 0x1000375F, kStateChildren = 0x10003773;
    static constexpr PropertyID kSortOrder = 0x10002E32;
    static constexpr PropertyID kPlayerActionState = 0x10001011, kPlayerActionStateB = 0x1000392E;
    static constexpr StateID kPipTaken = 0x1000014C, kPipOpen = 0x1000014B, kPipLocked = 0x1000014D;
    static constexpr StateID kSelectedState = 11, kUnselectedState = 18;
    static constexpr StateID kRecordStarted = 0x10000193, kRecordEnded = 0x10000194;
    static constexpr StateID kChildMet = 0x1000026C, kChildUnmet = 0x1000026D;
    static constexpr std::uint32_t kActionMessage = 50, kActionSecondary = 76, kActionUse = 51;
    static constexpr std::uint32_t kUseSoundKey = 118;
    // A record of this kind is a rank tree's own and shows no highlight.
    static constexpr std::uint32_t kTreeKind = 0x100001D6;

    InfoBlockSlotElement(LayoutDesc* layout, const ElementDesc& desc);
    ~InfoBlockSlotElement() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    virtual void OnPropertyNotice(const PropertyValue& value);
    virtual void Activate();
    virtual void ActivateSecondary();
    virtual void Use();
    virtual void SetRecordById(DID id, std::int32_t value);
    virtual void SetRecord(const InfoBlockRecord& record);
    virtual void ShowOverlay(const InfoBlockRecord& record);
    virtual void HideOverlay();
    virtual void UpdateButtonState();
    virtual void SetSelected(bool on);

    // A notice about a record: when it is this slot's record, the second child (or the elements
    // its state targets name) takes the state; a record this one depends on refreshes the state
    // children.
    void OnRecordNotice(DID key, StateID state);
    void SetStateForRecord(DID id, StateID state);
    void UpdateStateChildren();
    bool GetDisplayName(StringInfo& out) const;
    const StringInfo& GetName() const { return m_name; }
    DID GetRecordId() const { return m_recordId; }
    std::int32_t GetQueryValue() const { return m_queryValue; }
    const std::set<std::uint32_t>& GetExtraEntries() const { return m_extraEntries; }
    // While the record id is valid.
    bool IsRecordEnabled() const { return m_recordId != InvalidDID; }
    // Action messages pass to the button while disabled; the activation script runs only when
    // activatable.
    void SetActionsDisabled(bool on) { m_disabled = on; }
    bool AreActionsDisabled() const { return m_disabled; }
    void SetActivatable(bool on) { m_activatable = on; }
    // A binding slot that shows this record as its bound entry tells it its alternate flag.
    void SetAlternateBinding(bool on) { m_alternateBinding = on; }
    bool IsAlternateBinding() const { return m_alternateBinding; }
    // A stat tree's binding slot marks the record it shows as linked to the tree.
    void SetStatLinked(bool on) { m_statLinked = on; }
    bool IsStatLinked() const { return m_statLinked; }
    // The record again from the record query (a notice said it changed).
    void Reread() { RereadRecord(); }
    // Empties the slot: no record, no pips, no badge.
    void ClearRecord();

    UIElement* GetIcon() const { return m_icon; }
    UIElement* GetRecordView() const { return m_recordView; }
    UIElement* GetSecondChild() const { return m_second; }
    UIElement* GetOverlayImage() const { return m_overlay; }
    UIElement* GetBadgeImage() const { return m_badge; }
    UIElement* GetButton() const { return m_button; }
    // Shows or hides the button; nothing without one.
    void ShowButton(bool shown)
    {
        if (m_button != nullptr) m_button->SetVisible(shown);
    }
    UIElement_ListBox* GetRankList() const { return m_rankList; }

    // A record log row binds a trait or object: its record with the count as query value.
    void BindRecordRow(DID value, std::int32_t count, std::int32_t flag) override;

    void RecvNotice_1000009D(Entity* source, NoticeObject* a, NoticeObject* b) override;
    void RecvNotice_1000019C(Entity* source, NoticeObject* a, NoticeObject* b) override;
    void RecvNotice_1000020B(Entity* source, NoticeObject* block) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;

protected:
    // The record changed for the player: read it again.
    virtual void RereadRecord();
    // The player's block notice about this slot's record.
    virtual void ApplyNoticedRecord(const InfoBlockRecord& record);
    UIElement* ChildNamedBy(PropertyID id) const;
    void FillRankPips(const InfoBlockRecord& record);
    void DetachFromPlayer();

private:
    void PropertyNotice(const PropertyValue& value);

    DID m_recordId = InvalidDID;
    UIElement* m_icon = nullptr;
    UIElement* m_second = nullptr;
    UIElement_Text* m_nameLabel = nullptr;
    // What the name label was given: its shown text may wait for its string table.
    StringInfo m_labelName;
    StringInfo m_name;
    UIElement_Text* m_descriptionLabel = nullptr;
    UIElement* m_recordView = nullptr;
    UIElement_ListBox* m_rankList = nullptr;
    UIElement* m_overlay = nullptr;
    UIElement* m_badge = nullptr;
    UIElement* m_button = nullptr;
    bool m_disabled = false;
    std::int32_t m_queryValue = 0;
    bool m_activatable = false;
    // What the last button check decided (the button's look follows it only where its layout has
    // the disabled state).
    bool m_buttonEnabled = false;
    bool m_alternateBinding = false;
    bool m_statLinked = false;
    std::set<std::uint32_t> m_extraEntries;
    InstanceID m_playerId = kInvalidEntityInstanceID;
};
