// VitalRegenText (0x1000005F): the local player's vital of the layout's mode (1 to 4) as
// "current / maximum", with a tooltip comparing the maximum with a player property and showing
// the vital's regeneration in and out of combat ("COMBATREGEN", "NONCOMBATREGEN"). The vital
// comes from the entity point cache (the point whose key is the mode), first when the player
// logs in, then with each point passed on to the player. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"

class VitalRegenText : public UIElement_Text,
                       public ECM_Session,
                       public ECM_Physics,
                       public ECM_Game02,
                       public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000005F;
    static constexpr PropertyID kMode = 0x100011B0, kLabel = 0x1000040C, kMirror = 0x100011B1,
                                kScale = 0x100016BD;
    static constexpr std::uint32_t kTable = 0x10000005, kTextToken = 0xC12995C, kAboveToken = 0xDD81666,
                                   kBelowToken = 0x8263616, kEqualToken = 0x9DB3EAC;
    static constexpr std::uint32_t kCurrentVariable = 0x5A6195, kMaximumVariable = 0x5168,
                                   kDifferenceVariable = 0x48DA6, kLabelVariable = 0x6AD2BBE;

    // The properties the mode selects; 0 for a mode outside 1..4.
    static PropertyID GetWatchedProperty(std::uint32_t mode);
    static PropertyID GetSecondProperty(std::uint32_t mode);
    static PropertyID GetComparedProperty(std::uint32_t mode);
    // The names of the two regeneration variables of the tooltip.
    static std::uint32_t CombatRegenVariable();
    static std::uint32_t NonCombatRegenVariable();

    VitalRegenText(LayoutDesc* layout, const ElementDesc& desc);
    ~VitalRegenText() override;

    void RecvNotice_LoginFinished() override { Subscribe(); }
    // Made in the world, it does not wait for a login that has passed.
    void UpdateChildren() override;
    // The player is gone from physics: its property listeners go.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // A vital point passed on to the local player.
    void RecvNotice_100000FA(Entity* source, NoticeObject* point) override;

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Subscribe();
    // Takes the point when it is the local player's vital of the mode.
    void OnVitalPoint(const ScriptEntityPoint& point);
    void Refresh();
    // The layout's scale (0x100016BD) of the rates, never below 0; 1.0 without it.
    float GetScale() const;

    std::uint32_t GetMode() const { return m_mode; }
    const ScriptEntityPoint& GetPoint() const { return m_point; }

private:
    void PropertyTouched(PropertyID id);

    std::uint32_t m_mode = 0;
    ScriptEntityPoint m_point;
    InstanceID m_watched = kInvalidEntityInstanceID;
    // The player the last Subscribe bound to, so that a child update binds only once.
    InstanceID m_subscribed = kInvalidEntityInstanceID;
};
