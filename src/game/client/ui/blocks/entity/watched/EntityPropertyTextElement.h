// EntityPropertyTextElement (0x100000A3): a text that shows one property of one world entity and
// keeps it current. The layout names the property (0x10000995) and the entity: a fixed InstanceID
// (0x100013B6, which wins), the local player (0x100010DD), or the entity a property of the local
// player names (0x10000FEC, a target for example). The player's arrival re-binds, so an element
// made before login shows the player once it exists and again after the player re-enters.
// Values are worded through a format (0x100011AD) whose VALUE variable takes the value by its
// type; a type the element cannot word leaves the text as it was. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/entity/TrackedEntityPropertyWatcher.h"

class WorldEntity;

class EntityPropertyTextElement : public UIElement_Text, public WatchedEntityClient {
public:
    static constexpr std::uint32_t kClassId = 0x100000A3;
    static constexpr PropertyID kShownProperty = 0x10000995;
    static constexpr PropertyID kFixedEntity = 0x100013B6;
    static constexpr PropertyID kWatchPlayer = 0x100010DD;
    static constexpr PropertyID kPlayerLink = 0x10000FEC;
    static constexpr PropertyID kFormat = 0x100011AD;
    static constexpr PropertyID kUseDefault = 0x100005E8;
    static constexpr PropertyID kMissingText = 0x10003D9E;
    static constexpr PropertyID kPercent = 0x100008A0;
    static constexpr PropertyID kDecimals = 0x100014A4;
    static constexpr std::uint32_t kDefaultFormatToken = 0x0A039775, kDefaultFormatTable = 0x10000065;
    static constexpr std::uint32_t kValueVariable = 0x005A6195;
    static constexpr std::uint32_t kBoolTextTable = 0x1000004A;

    EntityPropertyTextElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityPropertyTextElement() override;

    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;

    void PlayerReady(WorldEntity* player) override;
    void EntityLeft(WorldEntity* entity) override;
    void EntityUpdate(InstanceID id, WorldEntity* entity) override;

    void Rebind();
    StringInfo GetFormat() const;
    void ShowEntityProperty(WorldEntity* entity, PropertyID property);
    // False when the value's type has no wording (the text is left as it was).
    bool FormatValue(const PropertyValue& value);

    const TrackedEntityPropertyWatcher& GetWatcher() const { return m_watcher; }

private:
    TrackedEntityPropertyWatcher m_watcher;
    // The watcher tells of a leaving entity before it is gone: that update counts as no entity.
    bool m_leaving = false;
};
