// StatDisplayElement (0x10000179 and the family over it): one number about the local player as
// the element's text, and its explanation as the tooltip, copied to the element the layout names
// under 0x100011B1. The layout says which player property is the stat, its label and its second
// property; the member table says how a class builds its tooltip. It watches the stat, the second
// property, the level and every modifier entry's stat, and rebuilds on every change; it waits for
// the session notice when no player exists yet, and lets go of the player when the player leaves.
// A negative stat shows 0; a missing level reads as 1. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;
struct StatMember;

class StatDisplayElement : public UIElement_Text,
                           public ECM_Game30,
                           public PropertyObserver,
                           public ECM_Session,
                           public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000179;
    static constexpr std::uint32_t kTable = 0x10000005, kValueToken = 0x0310CE83;
    static constexpr PropertyID kLabel = 0x1000224C, kStat = 0x1000224B, kSecond = 0x100012B2;
    static constexpr PropertyID kBase = 0x1000224A, kModifier = 0x1000224D;
    static constexpr PropertyID kLinked = 0x100011B1, kFixedTooltip = 0x10004E00, kModifierList = 0x10003F39;
    static constexpr PropertyID kPlayerLevel = 0x100054BD;
    static constexpr std::uint32_t kLabelVariable = 0x06C2E954, kSumVariable = 0x08A76A74;
    static constexpr std::uint32_t kFractionVariable = 0x00046675, kExtraVariable = 0x054A7234;
    static constexpr StateID kUnavailableState = 11;

    // The fields a modifier entry must hold for a step to see it.
    enum EntryField : unsigned { kEntryStat = 1, kEntryModifier = 2, kEntrySecond = 4, kEntryLabel = 8 };
    struct ModifierEntry {
        PropertyID stat = 0, modifier = 0, second = 0;
        StringInfo label;
    };

    StatDisplayElement(LayoutDesc* layout, const ElementDesc& desc);
    ~StatDisplayElement() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100002C9(Entity* source, std::int32_t id) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refresh(); }

    virtual void Subscribe();
    virtual void ReadLayout();
    virtual void Unsubscribe();
    virtual void Refresh();
    virtual float RatingToFraction(PropertyID id, float value, float& extra);
    virtual float ConvertValue(float value, float& extra);

    // The player's float property, 0 when the player or the property is missing or it is negative.
    static float NonNegativeStat(PropertyID id);
    // The player's level; 1 when the player or the property is missing.
    static std::int32_t PlayerLevel();
    static StringInfo TableText(std::uint32_t token);
    void ShowValueText();
    void ShareTooltip(const StringInfo& tooltip);
    // Sets the tooltip on this element and on the linked one.
    void ShowTooltip(const StringInfo& tooltip);
    bool HasModifierList() const;
    void ForEachModifierEntry(unsigned fields, const std::function<void(const ModifierEntry&)>& step) const;

    const StringInfo& GetLabel() const { return m_label; }
    PropertyID GetStatProperty() const { return m_statProperty; }
    PropertyID GetSecondProperty() const { return m_secondProperty; }
    const StatMember* GetMember() const { return m_member; }
    bool IsSubscribed() const { return m_subscribed; }

protected:
    // Whether game notice 0x100002C9 for the property concerns this element.
    virtual bool ConcernsProperty(PropertyID id) const { return id != 0 && id == m_statProperty; }
    void WatchCommon(WorldEntity* player);
    static void AddWatch(WorldEntity* player, PropertyID id, PropertyObserver* observer);

    StringInfo m_label;
    PropertyID m_statProperty = 0;
    PropertyID m_secondProperty = 0;
    const StatMember* m_member = nullptr;
    bool m_subscribed = false;

private:
    void RefreshScaled();
    void RefreshStepPercent();
    void RefreshCombined();
    static float CombinedValue(PropertyID id);
    StringInfo CombinedLine(PropertyID id, const StringInfo& label, float pct, bool main) const;

    bool m_heardOne = false;
};
