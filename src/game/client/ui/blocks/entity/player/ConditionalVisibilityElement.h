// ConditionalVisibilityElement (0x100001AD): the show-if container. It stays hidden while any of
// the conditions its layout names holds: game script tests on a DataID, the player-flag test,
// the application-text test, flags of the local player's InstanceID, a bool of the player, a
// comparison of a configured value with the player's value of the same property, and bits of the
// player's bitfield 0x10002A90. It re-evaluates when a condition property is applied, when a
// watched property changes and whenever it is asked to show; a request to hide is never turned
// into a show. Before the local player exists only the script and text tests can hide it.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"

class WorldEntity;

// The text the application supplies for the application-text test. By default it is the
// application object's option string beside the survey address (the "supporturl" value), empty
// while there is no application object; null restores that default.
using ApplicationTextSource = RefWString (*)();
void SetConditionalVisibilityTextSource(ApplicationTextSource source);
RefWString ReadApplicationOptionText();

class ConditionalVisibilityElement : public UIElement_Type14, public EntityWatcher, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100001AD;
    static constexpr PropertyID kScriptTrueShows = 0x10003F3D;
    static constexpr PropertyID kScriptTrueHides = 0x10004F5C;
    static constexpr PropertyID kPlayerFlagTest = 0x10004994;
    static constexpr PropertyID kTextTestShows = 0x10004BF1;
    static constexpr PropertyID kTextTestHides = 0x1000568E;
    static constexpr PropertyID kHideFlag0 = 0x10003D65;
    static constexpr PropertyID kHideFlag2 = 0x10003D68;
    static constexpr PropertyID kHideFlag3 = 0x1000490B;
    static constexpr PropertyID kHideNoFlag = 0x10003D67;
    static constexpr PropertyID kHidingBool = 0x10004E42;
    static constexpr PropertyID kCompared = 0x100059B2;
    static constexpr PropertyID kOperator = 0x100059B1;
    static constexpr PropertyID kNeedsBits = 0x10005E16;
    static constexpr PropertyID kPlayerBits = 0x10002A90;
    static constexpr PropertyID kPlayerFlagProperty = 0x1000195C;
    static constexpr PropertyID kTextTestProperty = 0x10003866;
    static constexpr std::uint32_t kNeededBits = 0x38;

    ConditionalVisibilityElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ConditionalVisibilityElement() override;

    void SetVisible(bool visible) override;
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    bool ShouldHide() const;
    bool IsFlagSet(PropertyID id) const;
    bool GetComparedPropertyId(PropertyID& out) const;
    bool TestApplicationText() const;
    // The comparison of the operator table: whether the element hides.
    static bool ComparisonHides(std::uint32_t op, const PropertyValue& configured, const PropertyValue& current);

private:
    bool HasProperty(PropertyID id) const;
    // Applies the conditions and logs each change of the decision (the first one too).
    void Reevaluate();

    enum class Decision : std::uint8_t { None, Shown, Hidden };
    Decision m_lastDecision = Decision::None;
};
