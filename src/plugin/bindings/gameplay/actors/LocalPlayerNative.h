// LocalPlayerNative: the native of the script class LocalPlayer, the character the user plays.
// One per plug-in state: GetInstance keeps its script object in the state's registry under
// "LocalPlayerInstance". It watches the combat, voice, level and mount properties and hands out
// the attribute objects (general, race, class) and skill lists it makes on first use; a
// rebinding to another InstanceID releases them. While its entity exists it hears that entity's
// pet notices (0x100000BF a pet was added, 0x10000086 one was removed). Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/gameplay/actors/PlayerNative.h"

class AttributesNative;
class BackpackNative;
class BankNative;
class EquipmentNative;
class MountNative;
class WalletNative;
class ScriptState;
class SkillListNative;

inline constexpr PropertyID kVoiceEnabledProperty = 1354;
inline constexpr PropertyID kInCombatProperty = 0x10000C6E;
inline constexpr PropertyID kMountProperties[] = {0x10002A3A, 0x10002A90};

class LocalPlayerNative final : public PlayerNative, public ECM_Game09 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kLocalPlayer;
    static constexpr const char* kRegistryKey = "LocalPlayerInstance";

    LocalPlayerNative();
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kLocalPlayer; }

    // The state's singleton (made on first call while feature 151 is enabled), or null.
    static LocalPlayerNative* GetInstance(ScriptState* state);

    // Script methods.
    bool IsInCombat();
    bool IsVoiceEnabled() override { return m_voiceEnabled; }
    AttributesNative* GetAttributes();
    AttributesNative* GetRaceAttributes();
    AttributesNative* GetClassAttributes();
    SkillListNative* GetTrainedSkills();
    SkillListNative* GetUntrainedSkills();
    // Made on first use while its feature (128) is enabled, then kept.
    BackpackNative* GetBackpack();
    // Made on first use while its feature (206) is enabled, then kept.
    WalletNative* GetWallet();
    // Made on first use while its feature (198) is enabled, then kept.
    EquipmentNative* GetEquipment();
    // The account storages, mirrored from their process-wide sources; made on first use while
    // their features (210, 211) are enabled, then kept.
    BankNative* GetVault();
    BankNative* GetSharedStorage();
    // The mount the character rides (made on first use after a mount change), or null.
    MountNative* GetMount();

    AttributesNative* CreateAttributes();
    AttributesNative* CreateRaceAttributes();
    AttributesNative* CreateClassAttributes();
    void SetInstanceID(InstanceID id) override;

    // The pet notices of the local player.
    void OnPetAdded(WorldEntity* pet, InstanceID petId);
    void OnPetRemoved(InstanceID petId);

    void FireInCombatChanged() const;
    void FireMountChanged() const;

    // ECM_Game09 on the bound entity: a pet was added (the source and the pet's id) or removed.
    void RecvNotice_100000BF(Entity* source, std::uint64_t pet) override;
    void RecvNotice_10000086(Entity*, std::uint64_t pet) override { OnPetRemoved(pet); }

private:
    void SubscribeEntity(WorldEntity* entity) override;
    void UnsubscribeEntity(WorldEntity* entity) override;
    ~LocalPlayerNative() override;
    std::span<const PropertyID> WatchedProperties() const override;
    void OnBoundPropertyChanged(PropertyID id) override;
    void ReleaseCaches();
    void ReleaseMount();
    SkillListNative* LazySkills(SkillListNative*& slot, bool untrained);

    AttributesNative* m_attributes = nullptr;
    AttributesNative* m_raceAttributes = nullptr;
    AttributesNative* m_classAttributes = nullptr;
    SkillListNative* m_trainedSkills = nullptr;
    SkillListNative* m_untrainedSkills = nullptr;
    BackpackNative* m_backpack = nullptr;
    WalletNative* m_wallet = nullptr;
    EquipmentNative* m_equipment = nullptr;
    BankNative* m_vault = nullptr;
    BankNative* m_sharedStorage = nullptr;
    MountNative* m_mount = nullptr;
    bool m_voiceEnabled = false;
};
