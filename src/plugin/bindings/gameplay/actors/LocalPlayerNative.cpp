/*
 * Gives each script state one object for the character being played, and builds its parts
 * (attributes, skills, items, storages, mount) when they are first asked for. GetInstance finds or
 * creates that object through the state's registry, and the constructor binds it to the local
 * player's id. Each part sits in a slot that owns a reference, and the slot serves later calls
 * until SetInstanceID moves to another id and ReleaseCaches empties them all. The mount slot is
 * also emptied when a mount property changes. Pet notices from the bound entity keep the pet id
 * current between rebindings.
 */
#include "plugin/bindings/gameplay/actors/LocalPlayerNative.h"

#include "engine/shared/entity/EntityLookup.h"
#include "plugin/bindings/gameplay/attributes/AttributesNative.h"
#include "plugin/bindings/gameplay/items/BackpackNative.h"
#include "plugin/bindings/gameplay/items/BankNative.h"
#include "plugin/bindings/gameplay/items/EquipmentNative.h"
#include "plugin/bindings/gameplay/items/WalletNative.h"
#include "plugin/bindings/gameplay/attributes/ClassAttributesNative.h"
#include "plugin/bindings/gameplay/attributes/FreePeopleAttributesNative.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/attributes/MonsterPlayerAttributesNative.h"
#include "plugin/bindings/gameplay/actors/MountNatives.h"
#include "plugin/bindings/gameplay/skills/SkillNatives.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// In the order of the attach: the actor's, then the local player's own.
constexpr PropertyID kLocalPlayerProperties[] = {kEntityNameProperty,  kActorLevelProperty, kActorTargetProperty,
                                                 kInCombatProperty,    kVoiceEnabledProperty, kMountProperties[0],
                                                 kMountProperties[1]};

} // namespace

LocalPlayerNative::LocalPlayerNative()
{
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    SetInstanceID(id);
    // SetInstanceID returns early if the id is already the one held, as it can be when there is no
    // local player, so vitals and party are refreshed here in either case.
    RefreshVitals();
    RefreshParty();
}

LocalPlayerNative::~LocalPlayerNative()
{
    // Rebinding to the invalid id runs ReleaseCaches while this class's members still exist; the
    // base destructors could no longer reach this override.
    SetInstanceID(kInvalidEntityInstanceID);
}

LocalPlayerNative* LocalPlayerNative::GetInstance(ScriptState* state)
{
    if (state == nullptr) return nullptr;
    LuaRef registry = state->GetRegistry();
    const LuaRef existing = registry.Index(LuaValue(kRegistryKey)).GetRef();
    // An object already registered is returned before the feature check, so turning the feature
    // off stops new objects but does not take away an existing one.
    if (auto* found = static_cast<LocalPlayerNative*>(GetNativeObjectOf(existing, kScriptClassKey))) return found;
    if (!IsPluginFeatureEnabled(kLocalPlayerFeature)) return nullptr;
    auto* player = new LocalPlayerNative();
    const LuaRef object = ScriptObjectOf(state, player);
    registry.Index(LuaValue(kRegistryKey)).SetRef(object);
    // The script object's block keeps its own reference.
    player->Release();
    // Without a script object nothing else holds the player, so the Release above has given up its
    // last known reference and the pointer must not be handed out.
    return object.IsEmpty() ? nullptr : player;
}

void LocalPlayerNative::SetInstanceID(InstanceID id)
{
    // Its own id again changes nothing, not even a refresh.
    if (id == GetInstanceID()) return;
    // The caches belong to the old id, so they go before the base class rebinds; otherwise a
    // getter could serve the previous character's objects under the new id.
    ReleaseCaches();
    SetPetID(kInvalidEntityInstanceID);
    PlayerNative::SetInstanceID(id);
    if (id == kInvalidEntityInstanceID) return;
    // A pet that is already out sends no new notice, so the entity is asked for it here. If the
    // entity is not present the pet id stays invalid until OnPetAdded sets it.
    if (WorldEntity* entity = GetEntityByInstanceID(id)) SetPetID(GetGameplayQueries().QueryScriptInstanceID(entity));
}

void LocalPlayerNative::ReleaseCaches()
{
    // The attribute objects a script may still hold stop following this entity first.
    for (AttributesNative* attributes : {m_attributes, m_raceAttributes, m_classAttributes})
        if (attributes != nullptr) attributes->SetInstanceID(kInvalidEntityInstanceID);
    ReleaseHeld(m_attributes);
    ReleaseHeld(m_raceAttributes);
    ReleaseHeld(m_classAttributes);
    ReleaseHeld(m_trainedSkills);
    ReleaseHeld(m_untrainedSkills);
    ReleaseHeld(m_backpack);
    ReleaseHeld(m_wallet);
    ReleaseHeld(m_equipment);
    ReleaseHeld(m_vault);
    ReleaseHeld(m_sharedStorage);
    ReleaseMount();
}

void LocalPlayerNative::ReleaseMount()
{
    if (m_mount == nullptr) return;
    // Unbound first: its subscriptions go with it even while a script still holds it.
    m_mount->Unbind();
    ReleaseHeld(m_mount);
}

MountNative* LocalPlayerNative::GetMount()
{
    // A mount once made is returned without looking at the riding state again; ReleaseMount,
    // called on a mount property change, is what makes this pointer null.
    if (m_mount != nullptr) return m_mount;
    if (!IsPluginFeatureEnabled(kMountFeature)) return nullptr;
    const InstanceID id = GetInstanceID();
    WorldEntity* entity = GetBoundEntity();
    if (id == kInvalidEntityInstanceID || entity == nullptr) return nullptr;
    // Null results from here on are not remembered, so a later call checks again and can succeed
    // once the character is mounted.
    if (ReadEntityEnum(entity, kRidingStateProperty, 0) != kRidingStateMounted) return nullptr;
    std::uint32_t kind = 0;
    if (!ReadEntityProperty32(entity, kMountKindProperty, kind)) return nullptr;
    MountNative* mount = nullptr;
    // One matching bit is enough for a combat mount, and a kind of 0 makes a basic one. With the
    // combat feature off the result is null, with no fall back to a basic mount.
    if ((kind & kCombatMountBits) != 0) {
        if (IsPluginFeatureEnabled(kCombatMountFeature)) mount = new CombatMountNative(id);
    } else if (IsPluginFeatureEnabled(kBasicMountFeature)) {
        mount = new BasicMountNative(id);
    }
    if (mount == nullptr) return nullptr;
    // Made now, as its own class: the method's result would name Mount.
    ScriptObjectOf(GetScriptState(), mount);
    mount->PinScriptObject();
    m_mount = mount;
    mount->ShowName();
    return m_mount;
}

EquipmentNative* LocalPlayerNative::GetEquipment()
{
    // The feature is checked only while the slot is empty, so an object already made is still
    // returned after the feature is turned off. The vault, storage, wallet and backpack getters
    // follow the same pattern.
    if (m_equipment == nullptr && IsPluginFeatureEnabled(kEquipmentFeature)) {
        m_equipment = new EquipmentNative();
        // The new object's own reference becomes the player's.
        m_equipment->PinScriptObject();
    }
    return m_equipment;
}

BankNative* LocalPlayerNative::GetVault()
{
    if (m_vault == nullptr && IsPluginFeatureEnabled(kVaultFeature)) {
        // BankNative serves both storages; the class key and the source passed here are what set
        // the vault apart from the shared storage.
        m_vault = new BankNative(plugin_class_keys::kVault, GetVaultSource());
        m_vault->PinScriptObject();
        // Made now, as a Vault: the method's result would name the Bank class.
        ScriptObjectOf(GetScriptState(), m_vault);
    }
    return m_vault;
}

BankNative* LocalPlayerNative::GetSharedStorage()
{
    if (m_sharedStorage == nullptr && IsPluginFeatureEnabled(kSharedStorageFeature)) {
        m_sharedStorage = new BankNative(plugin_class_keys::kSharedStorage, GetSharedStorageSource());
        m_sharedStorage->PinScriptObject();
        ScriptObjectOf(GetScriptState(), m_sharedStorage);
    }
    return m_sharedStorage;
}

WalletNative* LocalPlayerNative::GetWallet()
{
    if (m_wallet == nullptr && IsPluginFeatureEnabled(kWalletFeature)) {
        m_wallet = new WalletNative();
        // The new object's own reference becomes the player's.
        m_wallet->PinScriptObject();
    }
    return m_wallet;
}

BackpackNative* LocalPlayerNative::GetBackpack()
{
    if (m_backpack == nullptr && IsPluginFeatureEnabled(kBackpackFeature)) {
        m_backpack = new BackpackNative();
        // The new object's own reference becomes the player's.
        m_backpack->PinScriptObject();
    }
    return m_backpack;
}

std::span<const PropertyID> LocalPlayerNative::WatchedProperties() const
{
    return kLocalPlayerProperties;
}

void LocalPlayerNative::OnBoundPropertyChanged(PropertyID id)
{
    if (id == kEntityNameProperty) {
        FireNameChanged();
    } else if (id == kVoiceEnabledProperty) {
        const bool enabled = ReadEntityBool(GetBoundEntity(), kVoiceEnabledProperty, false);
        // The voice state is compared with the cached value, so a notice that repeats it fires
        // nothing. The cache is updated before the event because IsVoiceEnabled answers from it.
        if (enabled == m_voiceEnabled) return;
        m_voiceEnabled = enabled;
        FireIsVoiceEnabledChanged();
    } else if (id == kInCombatProperty) {
        FireInCombatChanged();
    } else if (id == kActorLevelProperty) {
        FireLevelChanged();
    } else if (id == kMountProperties[0] || id == kMountProperties[1]) {
        // The old mount goes before the event, so a handler calling GetMount gets one built from
        // the current properties. If both mount properties change, the event fires twice and the
        // second release finds an empty slot.
        ReleaseMount();
        FireMountChanged();
    }
}

bool LocalPlayerNative::IsInCombat()
{
    // This reads the local player's entity directly, not the bound one, and passes false as the
    // default.
    return ReadEntityBool(GetLocalPlayerEntity(), kInCombatProperty, false);
}

AttributesNative* LocalPlayerNative::GetAttributes()
{
    // A failed creation leaves the slot null, so the next call tries again. The race and class
    // getters work the same way.
    if (m_attributes == nullptr) {
        m_attributes = CreateAttributes();
        if (m_attributes != nullptr) m_attributes->PinScriptObject();
    }
    return m_attributes;
}

AttributesNative* LocalPlayerNative::GetRaceAttributes()
{
    if (m_raceAttributes == nullptr) {
        m_raceAttributes = CreateRaceAttributes();
        if (m_raceAttributes != nullptr) m_raceAttributes->PinScriptObject();
    }
    return m_raceAttributes;
}

AttributesNative* LocalPlayerNative::GetClassAttributes()
{
    if (m_classAttributes == nullptr) {
        m_classAttributes = CreateClassAttributes();
        if (m_classAttributes != nullptr) m_classAttributes->PinScriptObject();
    }
    return m_classAttributes;
}

namespace {

// The new object with its script object in state; the caller keeps the constructor's reference.
AttributesNative* WithScriptObject(ScriptState* state, AttributesNative* object)
{
    // On failure the constructor's reference is given up here, so the caller gets null and has
    // nothing to release.
    if (ScriptObjectOf(state, object).IsEmpty()) {
        object->Release();
        return nullptr;
    }
    return object;
}

} // namespace

AttributesNative* LocalPlayerNative::CreateAttributes()
{
    ScriptState* state = GetScriptState();
    if (state == nullptr) return nullptr;
    const InstanceID id = GetInstanceID();
    AttributesNative* object = nullptr;
    // GetAlignment is asked only for a kind 2 id. Alignment 1 makes the free people object and 2
    // the monster player one; any other value, including the 0 used for other ids, makes the plain
    // AttributesNative.
    const std::uint32_t alignment = IsKind2InstanceID(id) ? GetAlignment() : 0;
    if (alignment == 1)
        object = new FreePeopleAttributesNative(id);
    else if (alignment == 2)
        object = new MonsterPlayerAttributesNative(id);
    else
        object = new AttributesNative(id);
    return WithScriptObject(state, object);
}

AttributesNative* LocalPlayerNative::CreateRaceAttributes()
{
    ScriptState* state = GetScriptState();
    if (state == nullptr) return nullptr;
    return WithScriptObject(state, new AttributesNative(GetInstanceID()));
}

AttributesNative* LocalPlayerNative::CreateClassAttributes()
{
    ScriptState* state = GetScriptState();
    if (state == nullptr) return nullptr;
    const InstanceID id = GetInstanceID();
    AttributesNative* object = IsKind2InstanceID(id) ? CreateClassAttributesFor(GetClass(), id) : nullptr;
    // The plain object stands in both for an id that is not kind 2 and for a class that
    // CreateClassAttributesFor answers with null.
    if (object == nullptr) object = new AttributesNative(id);
    return WithScriptObject(state, object);
}

SkillListNative* LocalPlayerNative::LazySkills(SkillListNative*& slot, bool untrained)
{
    // This test comes before the slot, so even a list already made is withheld while the player
    // has no script object.
    if (GetScriptObject().IsEmpty()) return nullptr;
    if (slot == nullptr && IsPluginFeatureEnabled(kSkillListFeature)) {
        // The slot is a reference to the caller's member, so this assignment fills m_trainedSkills
        // or m_untrainedSkills itself, and the list is in place before it is populated.
        slot = new SkillListNative(SkillListNative::kCharacterSkills, untrained);
        slot->PinScriptObject();
        slot->BuildUntrained();
        slot->PopulateSkills();
    }
    return slot;
}

SkillListNative* LocalPlayerNative::GetTrainedSkills()
{
    return LazySkills(m_trainedSkills, false);
}

SkillListNative* LocalPlayerNative::GetUntrainedSkills()
{
    return LazySkills(m_untrainedSkills, true);
}

void LocalPlayerNative::OnPetAdded(WorldEntity* pet, InstanceID petId)
{
    // Despite its name, the entity passed in is the notice's source, which SubscribeEntity made
    // the bound entity. It is asked for its pet as in SetInstanceID, and the id is taken only if
    // both agree.
    const InstanceID answered = GetGameplayQueries().QueryScriptInstanceID(pet);
    if (answered == petId) SetPetID(petId);
}

void LocalPlayerNative::SubscribeEntity(WorldEntity* entity)
{
    PlayerNative::SubscribeEntity(entity);
    ECM_Game09::SubscribeToSource(NoticeEntityOf(entity), ECM_Game09::kId_100000BF, this);
    ECM_Game09::SubscribeToSource(NoticeEntityOf(entity), ECM_Game09::kId_10000086, this);
}

void LocalPlayerNative::UnsubscribeEntity(WorldEntity* entity)
{
    // The base class is called before the null check, so it does its own part even when there is
    // no entity to unsubscribe from.
    PlayerNative::UnsubscribeEntity(entity);
    if (entity == nullptr) return;
    ECM_Game09::UnsubscribeFromSource(NoticeEntityOf(entity), ECM_Game09::kId_100000BF, this);
    ECM_Game09::UnsubscribeFromSource(NoticeEntityOf(entity), ECM_Game09::kId_10000086, this);
}

void LocalPlayerNative::RecvNotice_100000BF(Entity* source, std::uint64_t pet)
{
    OnPetAdded(reinterpret_cast<WorldEntity*>(source), pet);
}

void LocalPlayerNative::OnPetRemoved(InstanceID petId)
{
    // A removal that names another pet is ignored: with pet 7 current, a late notice for pet 5
    // leaves 7 in place.
    if (petId == GetPetID()) SetPetID(kInvalidEntityInstanceID);
}

void LocalPlayerNative::FireInCombatChanged() const
{
    static const RefString kEvent("InCombatChanged");
    FireEvent(kEvent);
}

void LocalPlayerNative::FireMountChanged() const
{
    static const RefString kEvent("MountChanged");
    FireEvent(kEvent);
}
