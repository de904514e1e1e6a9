// PetNative: the native of the script class Pet, a player's pet, which is an actor bound to the
// pet's InstanceID. Main thread only.
#pragma once

#include "plugin/bindings/gameplay/actors/ActorNative.h"

class PetNative final : public ActorNative {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kPet;

    explicit PetNative(InstanceID id);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kPet; }

private:
    ~PetNative() override;
};
