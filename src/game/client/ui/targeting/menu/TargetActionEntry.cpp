/*
 * Reads the menu's action entries from layout data, decides whether each applies to a target,
 * builds its row and runs the chosen one. The factory picks a subclass by type number and loads
 * it; AddRows then tests the target and, when given a menu, creates and adds the row. Choosing a
 * row goes through Run, which fills the menu's argument collection before Execute, because the
 * default Execute hands that collection to the player's script. Subclasses replace single steps,
 * such as the test or Execute, while Run keeps the order of the steps fixed.
 */
#include "game/client/ui/targeting/menu/TargetActionEntry.h"

#include "engine/shared/property/PropertyCollection.h"
// An entry runs its action on the menu that holds the entries.
#include "game/client/ui/targeting/menu/TargetActionMenu.h"

namespace {

constexpr PropertyID kMountProperty = 0x10000B39, kRideProperty = 0x10000DFD;
constexpr PropertyID kPlayerLevel = 0x10001011, kSettingThreshold = 0x10006289;
constexpr PropertyID kHeldObject = 0x10001AE5, kHolder = 0x10000AEB;
constexpr PropertyID kTimedOwner = 0x10005D90, kTimedStamp = 0x10001ACB, kTimedPartner = 0x100057A9;
constexpr PropertyID kPlayerPartner = 0x100038A6, kPlayerCompanion = 0x10000012;
constexpr std::int32_t kCoolDownMessage = 0x100003C1;
constexpr std::uint32_t kNamedEntityTarget = 3;

// On failure out is left untouched, so a caller's default survives: a definition without
// kRowElement keeps kDefaultRowElement.
bool ReadEnumId(const PropertyCollection& members, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!members.Get(id, value)) return false;
    if (value.GetType() != PropertyType::Enum && value.GetType() != PropertyType::PropertyName) return false;
    out = value.GetWord32();
    return true;
}

// Success guarantees that the definition has a nested collection; Load dereferences it on the
// strength of this check.
bool DefinitionType(const PropertyValue& definition, std::int32_t& type)
{
    if (definition.GetPropertyID() != TargetActionEntry::kDefinition || definition.GetType() != PropertyType::Struct)
        return false;
    const PropertyCollection* members = definition.GetSubCollection();
    std::uint32_t word = 0;
    if (members == nullptr || !ReadEnumId(*members, TargetActionEntry::kType, word)) return false;
    type = static_cast<std::int32_t>(word);
    return true;
}

// The invalid id stands for a missing property, for one that holds no instance id and for a stored
// invalid id alike, so callers need a single comparison.
InstanceID ReadInstance(InstanceID entity, PropertyID id)
{
    PropertyValue value;
    std::uint64_t out = kInvalidEntityInstanceID;
    if (!GetTargetMenuServices().Inq(entity, id, value) || !value.GetInstanceID(out)) return kInvalidEntityInstanceID;
    return out;
}

// Type 2: the target can be mounted or ridden.
class MountEntry final : public TargetActionEntry {
public:
    using TargetActionEntry::TargetActionEntry;
    bool IsApplicable(InstanceID target) override
    {
        return Services().Has(target, kMountProperty) || Services().Has(target, kRideProperty);
    }
};

// Types 6 and 27: the interaction with the target, through the interaction target of a slot.
class InteractionEntry final : public TargetActionEntry {
public:
    InteractionEntry(std::int32_t type, std::int32_t slot) : TargetActionEntry(type), m_slot(slot) {}
    bool IsApplicable(InstanceID target) override
    {
        // Type 6 takes the ordinary test. Type 27 needs its flag to be true and the script to
        // accept the target for the slot's interaction.
        if (GetType() != 27) return TargetActionEntry::IsApplicable(target);
        if (!FlagTrue(target)) return false;
        return Services().ScriptAcceptsInteraction(Services().ScriptInteractionTarget(m_slot), target);
    }
    void Execute(TargetActionMenu& menu) override
    {
        const InstanceID player = Services().LocalPlayer();
        // Checked before sending, so without a local player neither the interaction nor the
        // started script happens.
        if (player == kInvalidEntityInstanceID) return;
        Services().SendInteraction(menu.GetTarget(), Services().ScriptInteractionTarget(m_slot));
        Services().ScriptInteractionStarted(player);
    }

private:
    std::int32_t m_slot;
};

// Type 28: flagged, and available by the game's rule.
class FlaggedEntry final : public TargetActionEntry {
public:
    using TargetActionEntry::TargetActionEntry;
    bool IsApplicable(InstanceID target) override
    {
        return FlagTrue(target) && Services().ScriptFlaggedActionAvailable();
    }
};

// Type 35: the base test, and the player has reached the game setting's threshold.
class ThresholdEntry final : public TargetActionEntry {
public:
    using TargetActionEntry::TargetActionEntry;
    bool IsApplicable(InstanceID target) override
    {
        if (!BaseApplicable(target)) return false;
        // A player without the level property counts as level 1, while a missing setting rules the
        // entry out. With a threshold of 10, level 10 passes and an unset level fails.
        std::int32_t level = 1, threshold = 0;
        PropertyValue value;
        if (Services().Inq(Services().LocalPlayer(), kPlayerLevel, value)) value.GetInt(level);
        if (!Services().GameSettingInt(kSettingThreshold, threshold)) return false;
        return level >= threshold;
    }
};

// Types 31, 32 and 33: interactions that name a partner entity.
class PartnerEntry final : public TargetActionEntry {
public:
    using TargetActionEntry::TargetActionEntry;
    bool IsApplicable(InstanceID target) override
    {
        if (!BaseApplicable(target)) return false;
        const InstanceID player = Services().LocalPlayer();
        if (player == kInvalidEntityInstanceID) return false;
        // Type 31 needs no more than a present player. Type 32 also needs the script to report no
        // held interaction, and type 33 needs kHeldObject unset and kHolder naming the player
        // itself.
        if (GetType() == 32) return !Services().ScriptHoldsInteraction();
        if (GetType() == 33) {
            return ReadInstance(player, kHeldObject) == kInvalidEntityInstanceID &&
                   ReadInstance(player, kHolder) == player;
        }
        return true;
    }
    void Execute(TargetActionMenu& menu) override
    {
        TargetMenuServices& s = Services();
        const InstanceID player = s.LocalPlayer();
        if (player == kInvalidEntityInstanceID) return;
        const InstanceID target = menu.GetTarget();
        if (GetType() == 31) {
            const InstanceID owner = s.IsLive(target) ? ReadInstance(target, kTimedOwner) : kInvalidEntityInstanceID;
            bool blocked = false;
            // The cool-down applies only against another owner; a target with no owner, or owned
            // by the player, is never blocked.
            if (owner != kInvalidEntityInstanceID && owner != player) {
                // Starting from the current time means a target without a stamp counts as stamped
                // just now, so a positive cool-down blocks it.
                double stamp = s.GameTime();
                PropertyValue value;
                if (s.Inq(target, kTimedStamp, value)) value.GetTime(stamp);
                // With a stamp of 100 and a cool-down of 5, time 104 is blocked and time 105 is
                // let through.
                if (stamp + s.ScriptCoolDown() > s.GameTime()) {
                    s.ScriptMessage(kCoolDownMessage);
                    blocked = true;
                }
            }
            const InstanceID partner = s.IsLive(target) ? ReadInstance(target, kTimedPartner) : kInvalidEntityInstanceID;
            if (!blocked && partner != kInvalidEntityInstanceID) s.SendInteraction(target, {kNamedEntityTarget, partner});
        } else {
            const InstanceID partner = ReadInstance(player, GetType() == 32 ? kPlayerPartner : kPlayerCompanion);
            s.SendInteraction(target, {kNamedEntityTarget, partner});
        }
        s.ScriptInteractionStarted(player);
    }
};

} // namespace

// A configured presence property decides alone, even when a flag property is set too. Kinds that
// depend on the flag therefore call FlagTrue themselves.
bool TargetActionEntry::BaseApplicable(InstanceID target)
{
    if (m_presencePropertyId != 0) return Services().Has(target, m_presencePropertyId);
    if (m_flagPropertyId != 0) return FlagTrue(target);
    return false;
}

bool TargetActionEntry::FlagTrue(InstanceID target)
{
    if (m_flagPropertyId == 0) return false;
    PropertyValue value;
    bool flag = false;
    // An absent property, a value of another type and a stored false all count as false.
    return Services().Inq(target, m_flagPropertyId, value) && value.GetType() == PropertyType::Bool &&
           value.GetBool(flag) && flag;
}

bool TargetActionEntry::IsApplicable(InstanceID target)
{
    return BaseApplicable(target);
}

bool TargetActionEntry::AddRows(InstanceID target, TargetActionMenu* menu)
{
    if (!IsApplicable(target)) return false;
    // Without a menu the call only asks whether the entry applies; no row is built.
    if (menu == nullptr) return true;
    return AddRowTo(*menu);
}

bool TargetActionEntry::AddRowTo(TargetActionMenu& menu)
{
    menu.AddRow(CreateRow(menu));
    return true;
}

TargetActionRow TargetActionEntry::CreateRow(TargetActionMenu& menu)
{
    TargetActionRow row;
    row.type = m_type;
    row.element = m_rowElementId;
    const InstanceID target = menu.GetTarget();
    // The type and element are set for a dead target too, but its content is not. DecorateRow
    // follows FillRow so that it can build on what was filled in.
    if (Services().IsLive(target)) {
        FillRow(target, row);
        DecorateRow(row);
        SetRowText(target, row);
    }
    return row;
}

void TargetActionEntry::SetRowText(InstanceID target, TargetActionRow& row)
{
    std::u16string text;
    // hasText tells a row whose text is empty from a row for which no text was found.
    if (GetText(target, text)) {
        row.text = std::move(text);
        row.hasText = true;
    }
}

void TargetActionEntry::FillRow(InstanceID target, TargetActionRow& row)
{
    if (m_rowPropertyId == 0 || m_presencePropertyId == 0) return;
    PropertyValue value;
    if (!Services().Inq(target, m_presencePropertyId, value)) return;
    PropertyValue bound(m_rowPropertyId);
    // The row value keeps its own property id and takes over the payload of the target's presence
    // property. If the types differ it stays unset, and Run then adds no row argument.
    if (bound.IsBound() && bound.GetType() == value.GetType() && bound.SharePayload(value)) row.value = bound;
}

bool TargetActionEntry::GetText(InstanceID target, std::u16string& out)
{
    // A text held by the target wins; when it is absent, of another type or does not resolve, the
    // label from the definition is used.
    if (m_textPropertyId != 0) {
        PropertyValue value;
        StringInfo text;
        if (Services().Inq(target, m_textPropertyId, value) && value.GetType() == PropertyType::StringInfo &&
            value.GetStringInfo(text) && Services().Resolve(text, out))
            return true;
    }
    return Services().Resolve(m_label, out);
}

void TargetActionEntry::Execute(TargetActionMenu& menu)
{
    const InstanceID player = Services().LocalPlayer();
    if (player != kInvalidEntityInstanceID) Services().ScriptRunAction(player, menu.GetArguments());
}

void TargetActionEntry::AfterExecute(const TargetActionRow&, TargetActionMenu& menu)
{
    if (m_runAfterScript) menu.RunTargetScript(kAfterScript);
}

void TargetActionEntry::Run(const TargetActionRow& row, TargetActionMenu& menu)
{
    PropertyCollection& arguments = menu.GetArguments();
    arguments.SetEnum(kRowType, static_cast<std::uint32_t>(m_type));
    arguments.SetInstanceID(kArgumentTarget, menu.GetTarget());
    // The id is compared as well, so a value stored under another property never reaches the
    // arguments as this entry's row value.
    if (m_rowPropertyId != 0 && row.value.IsBound() && row.value.GetPropertyID() == m_rowPropertyId)
        arguments.Set(m_rowPropertyId, row.value);
    // The entry's own action comes first, then the target script named by the definition, then
    // AfterExecute. The arguments above must be complete by now, because the default Execute
    // passes them on.
    Execute(menu);
    if (m_scriptPropertyId != 0) menu.RunTargetScript(m_scriptPropertyId);
    AfterExecute(row, menu);
}

void TargetActionEntry::Load(const PropertyValue& definition)
{
    std::int32_t type = 0;
    // A definition of another type leaves the entry as it was, so m_type always agrees with the
    // loaded fields.
    if (!DefinitionType(definition, type) || type != m_type) return;
    const PropertyCollection& members = *definition.GetSubCollection();
    PropertyValue label;
    if (members.Get(kLabel, label) && label.GetType() == PropertyType::StringInfo) label.GetStringInfo(m_label);
    // Members are optional, and an absent one keeps its default, mainly 0, which the other methods
    // treat as not configured.
    ReadEnumId(members, kTextProperty, m_textPropertyId);
    ReadEnumId(members, kPresenceProperty, m_presencePropertyId);
    ReadEnumId(members, kFlagProperty, m_flagPropertyId);
    ReadEnumId(members, kScriptProperty, m_scriptPropertyId);
    PropertyValue after;
    bool run = true;
    if (members.Get(kRunAfterScript, after) && after.GetType() == PropertyType::Bool && after.GetBool(run))
        m_runAfterScript = run;
    ReadEnumId(members, kRowProperty, m_rowPropertyId);
    ReadEnumId(members, kRowElement, m_rowElementId);
    // Runs last, so a subclass finds the common fields already loaded.
    LoadExtra(definition);
}

std::unique_ptr<TargetActionEntry> CreateTargetActionEntry(const PropertyValue& definition)
{
    std::int32_t type = 0;
    if (!DefinitionType(definition, type)) return nullptr;
    std::unique_ptr<TargetActionEntry> entry;
    switch (type) {
    case 2: entry = std::make_unique<MountEntry>(type); break;
    // Types 6 and 27 share a class and differ in the interaction slot, 1 against 2, and in the
    // test made in IsApplicable.
    case 6: entry = std::make_unique<InteractionEntry>(type, 1); break;
    case 27: entry = std::make_unique<InteractionEntry>(type, 2); break;
    case 28: entry = std::make_unique<FlaggedEntry>(type); break;
    case 31:
    case 32:
    case 33: entry = std::make_unique<PartnerEntry>(type); break;
    case 35: entry = std::make_unique<ThresholdEntry>(type); break;
    default:
        // The list factory answers null for types it does not know, and those become plain
        // entries. A null result from this function thus means only that the definition carried no
        // type.
        entry = CreateTargetActionListEntry(type);
        if (entry == nullptr) entry = std::make_unique<TargetActionEntry>(type);
        break;
    }
    entry->Load(definition);
    return entry;
}
