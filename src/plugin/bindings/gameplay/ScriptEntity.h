// ScriptEntity: the native of the script class Entity, the base of every entity-like script
// object (actors, players, the local player, party members, pets, attributes). It watches the
// entity's name (property 852) while its entity exists and fires "NameChanged"; derived classes
// watch more properties (WatchedProperties) and dispatch them in OnBoundPropertyChanged.
// Getters answer empty values when unbound or when the entity is missing. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "core/string/RefString.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"
#include "plugin/runtime/PluginClasses.h"

inline constexpr PropertyID kEntityNameProperty = 852;

class ScriptEntity : public InstanceBoundObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kEntity;

    explicit ScriptEntity(InstanceID id);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kEntity; }

    // Script methods.
    virtual RefWString GetName();
    bool IsLocalPlayer();
    bool Select();
    virtual void ShowContextMenu();

    virtual void Unbind() { SetInstanceID(kInvalidEntityInstanceID); }
    void FireNameChanged() const;

protected:
    ScriptEntity() = default;
    ~ScriptEntity() override;

    // The entity properties the object listens to while its entity exists.
    virtual std::span<const PropertyID> WatchedProperties() const;
    void SubscribeEntity(WorldEntity* entity) override;
    void UnsubscribeEntity(WorldEntity* entity) override;
    void OnBoundPropertyChanged(PropertyID id) override;
};

// Reads of one entity property by its declared type: a 32-bit value of an Int, an enumeration
// or a 32-bit bitfield; false (out unchanged) for any other type or a missing property.
bool ReadEntityProperty32(WorldEntity* entity, PropertyID id, std::uint32_t& out);
