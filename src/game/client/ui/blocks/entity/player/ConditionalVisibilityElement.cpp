/*
 * Decides whether an element is visible from conditions stored as its own properties, any one of
 * which can hide it. ShouldHide evaluates them in a fixed order, and Reevaluate applies the
 * result. UpdateChildren registers for world properties and the text test, while OnEntityAttached
 * registers for the player's properties; their changes come back through OnPropertyChanged.
 * SetVisible checks the conditions too, so outside code cannot show an element that they hide.
 */
#include "game/client/ui/blocks/entity/player/ConditionalVisibilityElement.h"

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "shell/client/Client.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"

namespace {

ApplicationTextSource g_textSource = &ReadApplicationOptionText;

// Lists the properties whose arrival makes ApplyProperty evaluate again. A new condition belongs
// here as well as in ShouldHide, or setting it changes nothing until some other event.
bool IsConditionProperty(PropertyID id)
{
    switch (id) {
    case ConditionalVisibilityElement::kHideFlag0:
    case 0x10003D66:
    case ConditionalVisibilityElement::kHideNoFlag:
    case ConditionalVisibilityElement::kHideFlag2:
    case ConditionalVisibilityElement::kScriptTrueShows:
    case ConditionalVisibilityElement::kPlayerFlagTest:
    case ConditionalVisibilityElement::kTextTestShows:
    case ConditionalVisibilityElement::kHidingBool:
    case ConditionalVisibilityElement::kScriptTrueHides:
    case ConditionalVisibilityElement::kTextTestHides:
    case ConditionalVisibilityElement::kOperator:
    case ConditionalVisibilityElement::kCompared:
    case ConditionalVisibilityElement::kNeedsBits:
        return true;
    default:
        return false;
    }
}

InstanceID VisibilityPlayerId()
{
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return id;
}

} // namespace

RefWString ReadApplicationOptionText()
{
    RefString text;
    if (const Client* client = Client::Get()) client->GetSupportAddress(text);
    // A missing client and an empty text both give an empty wide string, so the text test runs in
    // either case.
    return text.Length() == 0 ? RefWString() : RefWString::FromAnsi(text.CStr());
}

void SetConditionalVisibilityTextSource(ApplicationTextSource source)
{
    g_textSource = source != nullptr ? source : &ReadApplicationOptionText;
}

ConditionalVisibilityElement::~ConditionalVisibilityElement()
{
    // Detaching comes first, while the element's properties can still name the compared property
    // whose listener must be removed.
    if (WorldEntity* player = GetLocalPlayerEntity()) OnEntityDetached(player);
    WorldProperties::RemoveAllListeners(this);
    StopListeningToAllEntities(this);
}

bool ConditionalVisibilityElement::HasProperty(PropertyID id) const
{
    return FindPropertyValue(id) != nullptr;
}

bool ConditionalVisibilityElement::IsFlagSet(PropertyID id) const
{
    bool on = false;
    // A flag that is present but false counts as not set. The script conditions use HasProperty
    // instead, because there the property's presence alone turns the test on.
    return HasProperty(id) && GetBoolProperty(id, on) && on;
}

bool ConditionalVisibilityElement::GetComparedPropertyId(PropertyID& out) const
{
    const PropertyValue* list = FindPropertyValue(kCompared);
    if (list == nullptr) return false;
    PropertyValue first;
    // Only the first array entry counts. It does two jobs: its id names the player's property and
    // its value is the configured side of the comparison.
    if (!list->GetArrayElement(0, first)) return false;
    out = first.GetPropertyID();
    return true;
}

bool ConditionalVisibilityElement::TestApplicationText() const
{
    return InvokeScript_07B9_0012(g_textSource());
}

// The configured value is on the left, and a true result hides. Read from the player's side,
// operator 1 shows the element only when the current value is greater, 2 when equal, 3 when
// different, 4 when at most, 5 when less and 6 when at least the configured value. With 10
// configured and operator 1, a current 10 hides (10 >= 10) and 11 shows. Other operators, 0
// included, do not hide.
bool ConditionalVisibilityElement::ComparisonHides(std::uint32_t op, const PropertyValue& configured,
                                                   const PropertyValue& current)
{
    switch (op) {
    case 1:
        return configured.IsGreaterOrEqual(current);
    case 2:
        return configured.IsNotEqual(current);
    case 3:
        return configured.EqualsValue(current);
    case 4:
        return configured.IsLess(current);
    case 5:
        return configured.IsLessOrEqual(current);
    case 6:
        return configured.IsGreater(current);
    default:
        return false;
    }
}

bool ConditionalVisibilityElement::ShouldHide() const
{
    DataID did;
    if (HasProperty(kScriptTrueShows)) {
        // An id that cannot be read becomes a default DataID and the script is still asked, so a
        // present but unreadable property does not switch the condition off.
        if (!GetDataIDProperty(kScriptTrueShows, did)) did = DataID();
        if (!InvokeScript_0BD6_0007(static_cast<std::int32_t>(did.did))) return true;
    }
    if (HasProperty(kScriptTrueHides)) {
        if (!GetDataIDProperty(kScriptTrueHides, did)) did = DataID();
        if (InvokeScript_0BD6_0007(static_cast<std::int32_t>(did.did))) return true;
    }
    if (IsFlagSet(kPlayerFlagTest) && !LocalPlayerGate195C()) return true;
    if (IsFlagSet(kTextTestShows) && !TestApplicationText()) return true;
    if (IsFlagSet(kTextTestHides) && TestApplicationText()) return true;
    const InstanceID id = VisibilityPlayerId();
    // The tests above need no player id and hold even before login. Everything below does need
    // one, so without it the element is not hidden.
    if (id == kInvalidEntityInstanceID) return false;
    if (IsFlagSet(kHideFlag0) && InstanceIDHasFlag0(id)) return true;
    if (IsFlagSet(kHideFlag2) && InstanceIDHasFlag2(id)) return true;
    if (IsFlagSet(kHideFlag3) && InstanceIDHasFlag3(id)) return true;
    if (IsFlagSet(kHideNoFlag) && !InstanceIDHasAnyFlag(id)) return true;
    // The id can be known while its entity is not, so player may be null from here on and each
    // test below handles that itself.
    WorldEntity* player = GetEntityByInstanceID(id);
    if (HasProperty(kHidingBool)) {
        std::uint32_t hiding = 0;
        PropertyValue value;
        bool on = false;
        if (GetEnumProperty(kHidingBool, hiding) && player != nullptr && EntityProperties::Inq(player, hiding, value) &&
            value.GetType() == PropertyType::Bool && value.GetBool(on) && on)
            return true;
    }
    // A comparison list settles the answer on every path through this block, so kNeedsBits is
    // consulted only when no list is present.
    if (const PropertyValue* list = FindPropertyValue(kCompared)) {
        if (player == nullptr) return false;
        PropertyValue configured;
        if (!list->GetArrayElement(0, configured)) return false;
        std::uint32_t op = 0;
        if (!GetEnumProperty(kOperator, op)) op = 0;
        PropertyValue current;
        if (!EntityProperties::Inq(player, configured.GetPropertyID(), current))
            current.InitForProperty(configured.GetPropertyID());
        return ComparisonHides(op, configured, current);
    }
    if (!IsFlagSet(kNeedsBits)) return false;
    // Unlike the comparison, which shows the element without a player entity, this condition hides
    // it until the bits can be read.
    if (player == nullptr) return true;
    PropertyValue bits;
    std::uint32_t word = 0;
    if (!EntityProperties::Inq(player, kPlayerBits, bits) || !bits.GetBitfield32(word)) word = 0;
    // One bit of the mask is enough. If the mask were 0x6, a word of 0x2 would show the element
    // and 0x8 would hide it; a value that cannot be read counts as 0 and hides it.
    return (word & kNeededBits) == 0;
}

void ConditionalVisibilityElement::Reevaluate()
{
    const bool hide = ShouldHide();
    // Applied on each call, even when the decision is unchanged, because other code may have
    // called SetVisible since. An earlier SetVisible(false) is therefore overridden when no
    // condition hides the element.
    SetVisible(!hide);
    const Decision decision = hide ? Decision::Hidden : Decision::Shown;
    // Only the log line depends on a changed decision, so frequent property changes do not repeat
    // it.
    if (decision == m_lastDecision) return;
    m_lastDecision = decision;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ConditionalVisibilityElement 0x%08X: %s\n", GetElementID(),
                     hide ? "hidden by its conditions" : "shown, no condition hides it");
}

void ConditionalVisibilityElement::SetVisible(bool visible)
{
    // Must call the base class and not Reevaluate, which calls SetVisible itself and would recurse
    // without end.
    UIElement_Type14::SetVisible(visible && !ShouldHide());
}

bool ConditionalVisibilityElement::DescribeProperties(PropertyCollection& out)
{
    // The base result is taken first and joined at the end, so the element's own properties are
    // declared even when the base reports failure.
    const bool base = UIElement_Type14::DescribeProperties(out);
    return DeclareElementProperties(out, {kHideFlag0, kHideFlag2, kHideNoFlag, kScriptTrueShows, kScriptTrueHides,
                                          kPlayerFlagTest, kTextTestShows, kTextTestHides, kHidingBool, kOperator,
                                          kCompared}) &&
           base;
}

void ConditionalVisibilityElement::ApplyProperty(const PropertyValue& value)
{
    // The base class goes first so that ShouldHide reads the new value and not the previous one.
    UIElement_Type14::ApplyProperty(value);
    if (IsConditionProperty(value.GetPropertyID())) Reevaluate();
}

void ConditionalVisibilityElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    BindWatcher();
    for (PropertyID id : {kScriptTrueShows, kScriptTrueHides}) {
        DataID did;
        if (!HasProperty(id) || !GetDataIDProperty(id, did)) continue;
        std::int32_t worldProperty = 0;
        // The script turns the data id into the world property to watch, with 0 meaning none. The
        // first of the two conditions with a readable id ends the loop, so at most one is
        // registered here.
        if (InvokeScript_0AF2_0006(static_cast<std::int32_t>(did.did), worldProperty) && worldProperty != 0)
            WorldProperties::AddListener(static_cast<PropertyID>(worldProperty), this);
        break;
    }
    if (HasProperty(kTextTestShows) || HasProperty(kTextTestHides))
        EntityProperties::AddListener(nullptr, kTextTestProperty, this, false);
    std::uint32_t hiding = 0;
    if (HasProperty(kHidingBool) && GetEnumProperty(kHidingBool, hiding)) {
        PropertyValue typed;
        // The property's declared type is checked first, since ShouldHide acts only on a Bool
        // value.
        if (typed.InitForProperty(hiding) && typed.GetType() == PropertyType::Bool)
            WorldProperties::AddListener(hiding, this);
    }
    Reevaluate();
}

void ConditionalVisibilityElement::OnEntityAttached(WorldEntity* player)
{
    if (player == nullptr) return;
    // Listeners are added only for conditions the layout uses. The evaluation at the end is needed
    // because the player's values may already differ from what was last shown.
    if (IsFlagSet(kPlayerFlagTest)) EntityProperties::AddListener(player, kPlayerFlagProperty, this, true);
    PropertyID compared = 0;
    if (GetComparedPropertyId(compared)) EntityProperties::AddListener(player, compared, this, true);
    if (IsFlagSet(kNeedsBits)) EntityProperties::AddListener(player, kPlayerBits, this, true);
    Reevaluate();
}

void ConditionalVisibilityElement::OnEntityDetached(WorldEntity* player)
{
    if (player == nullptr) return;
    // Removal does not look at the flags, which may have changed since the listeners were added.
    EntityProperties::RemoveListener(player, kPlayerFlagProperty, this);
    PropertyID compared = 0;
    if (GetComparedPropertyId(compared)) EntityProperties::RemoveListener(player, compared, this);
    EntityProperties::RemoveListener(player, kPlayerBits, this);
}

void ConditionalVisibilityElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    // The changed property is ignored and all conditions are evaluated again, because the result
    // depends on their combination.
    Reevaluate();
}
