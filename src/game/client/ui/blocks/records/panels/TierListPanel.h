// TierListPanel (0x10000142): for each record key it holds, lists the record's tiers from tier 2
// up, to the tier the local player reached or (when 0x10002578 asks for all tiers) to the
// record's highest. Each tier is an item of the list 0x1000248A (of class 0x10000134) with an
// icon, its tier number, its name and a tooltip, in state 0x100001DE when the player has it and
// 0x100001DD otherwise; a tier whose name does not resolve gets no item. The list is rebuilt when
// the player's property 0x10001011 changes and on the key notices. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class WorldEntity;

class TierListPanel : public UIElement,
                      public ECM_Session,
                      public ECM_Physics,
                      public ECM_Game02,
                      public ECM_Game48,
                      public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000142;
    static constexpr PropertyID kListId = 0x1000248A, kCompanionId = 0x10002548, kShowAll = 0x10002578;
    static constexpr std::uint32_t kCompanionClass = 0x10000092, kEntryClass = 0x10000134;
    static constexpr PropertyID kRebuildProperty = 0x10001011;
    static constexpr PropertyID kIconTable = 0x1000247F, kIconTableKey = 0x10002911, kIconValue = 0x10002480;
    static constexpr PropertyID kRecordKeyValue = 0x1000247E, kRecordName = 0x10001428;
    static constexpr UIElementID kIconChild = 0x10002483, kTierChild = 0x10002481, kNameChild = 0x10002482;
    static constexpr std::uint32_t kTooltipTable = 0x10000012, kOwnedToken = 0x30EA000, kMissingToken = 0xA57BD90;
    static constexpr std::uint32_t kTierVariable = 0x581493, kNameVariable = 0x23F7C85;
    static constexpr StateID kOwnedState = 0x100001DE, kMissingState = 0x100001DD;
    static constexpr std::uint32_t kIconDrawMode = 4;

    TierListPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~TierListPanel() override;

    void UpdateChildren() override;
    void Rebuild();
    UIElement* CreateEntry(std::uint32_t key, std::int32_t tier, bool owned);
    void FillEntry(UIElement& entry, std::uint32_t key, std::int32_t tier, bool owned, const StringInfo& name);

    // The keys whose tiers are listed, in the order they came; adding a held key or removing an
    // absent one changes nothing. Both rebuild when the set changed.
    void AddKey(std::uint32_t key);
    void RemoveKey(std::uint32_t key);
    // A key notice: rebuilds when the flag is set or the key is held.
    void OnKeyNotice(std::uint32_t key, bool flag);

    // The game's key notices, each (key, flag): the first says whether the key is now held (and so
    // fills the key set), the second that a key's tiers changed.
    void RecvNotice_10000198(std::int32_t key, std::int32_t held) override;
    void RecvNotice_100002C5(std::int32_t key, std::int32_t flag) override;
    bool IsHearingKeys() const { return m_hearingKeys; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    UIElement_ListBox* GetList() const { return m_list; }
    UIElement* GetCompanion() const { return m_companion; }
    bool ShowsAllTiers() const { return m_showAll; }
    const std::vector<std::uint32_t>& GetKeys() const { return m_keys; }

private:
    void WatchPlayer();
    void Unbind();
    DID IconFor(std::uint32_t key) const;

    UIElement_ListBox* m_list = nullptr;
    UIElement* m_companion = nullptr;
    std::vector<std::uint32_t> m_keys;
    bool m_showAll = false;
    bool m_hearingKeys = false;
    InstanceID m_playerId = kInvalidEntityInstanceID;
};
