// What the effect icon list asks of the game: the effect records on an entity, whether an
// entity counts as an owner of pinned effects, and the entry and list elements from the mapped
// layout. The default asks the entity's script for its effects (the records the effect notices
// carry), tests the owner kind by alignment and reads the pinned flag from the effect's data;
// tests install their own with SetEffectListServices. The layout elements come from the UI
// element manager by default. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"

class UIElement;

// A running timer of an effect: it shows its remaining time on the entry's timer child.
class EffectTimer {
public:
    virtual ~EffectTimer() = default;
    virtual void ShowRemaining(UIElement& child) = 0;
};

// One effect as the game reports it. Start and duration are -1 when the effect has none; an
// effect id of 0 is no effect.
struct EffectRecord {
    std::int32_t effectId = 0;
    DID effectDataId = InvalidDID;
    DID iconDataId = InvalidDID;
    double start = -1.0;
    double duration = -1.0;
    std::shared_ptr<EffectTimer> timer;
    bool flag = false;   // shown while the first filter is on
    bool marker = false; // compared with the bound entity's owner kind
    InstanceID caster = kInvalidEntityInstanceID;
    std::uint32_t kind = 0; // the item kind lists filtered by kind compare

    bool IsValid() const { return effectId != 0; }
};

class EffectListServices {
public:
    virtual ~EffectListServices() = default;
    // The entity's effects as its script lists them (0x010B0020); false without a live entity or
    // when the call does not complete.
    virtual bool FillEffects(InstanceID entity, std::vector<EffectRecord>& out);
    // The owner-kind test of the entity a list is bound to: a live entity of alignment 3.
    virtual bool IsOwnerKind(InstanceID entity);
    // The effect's data object holds the pinned bool (0x10001679) set.
    virtual bool IsPinnedEffect(DID effectDataId);
    virtual UIElement* MakeLayoutElement(std::uint32_t layoutKey, UIElementID id);
};

// The installed services, else the default.
EffectListServices& GetEffectListServices();
// Installs services (null restores the default); the caller keeps ownership.
void SetEffectListServices(EffectListServices* services);
