/*
 * Shows one number about the local player as text and builds the tooltip that explains it, picking
 * the recipe from the member table row for the element's class number. UpdateChildren reads the
 * layout first, then either subscribes and draws at once or waits for the login notice, whose
 * handler takes the same steps. After that, property callbacks and the player's notices lead to
 * Refresh, which queries the player's values again instead of keeping copies. m_subscribed ties
 * the two entry points together, so that listeners are not added twice, and is cleared when the
 * player leaves.
 */
#include "game/client/ui/character/sheet/StatDisplayElement.h"

#include <algorithm>

#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/character/sheet/StatDisplayScripts.h"
#include "game/client/ui/character/sheet/StatMemberTable.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

const std::uint32_t kValueHash = NameHash("VALUE");
const std::uint32_t kLevelHash = NameHash("LEVEL");
const std::uint32_t kPercentHash = NameHash("PERCENT");

// These serve the combined behaviour: the base is added to each stat shown, and the percentage is
// read once per refresh and repeated on each line.
constexpr PropertyID kCombinedBase = 0x10003F3E, kCombinedPercent = 0x10005DD5;
constexpr std::uint32_t kCombinedMainToken = 0x042039A4, kCombinedEntryToken = 0x0F3D6514;
constexpr std::uint32_t kCombinedUpToken = 0x01349A35, kCombinedDownToken = 0x0C6C9E05;
constexpr std::uint32_t kCombinedValueVariable = 0x0553E393, kCombinedPercentVariable = 0x06AD2BBE;
constexpr std::uint32_t kCombinedScriptVariable = 0x045D0134, kCombinedScript = 0x01000042;

bool PlayerFloat(WorldEntity* player, PropertyID id, float& out)
{
    PropertyValue value;
    // The checks run left to right, so a null player or the id 0 never reaches the property
    // lookup.
    return player != nullptr && id != 0 && EntityProperties::Inq(player, id, value) && value.GetFloat(out);
}

// An entry's id field: enumerations and property names only; anything else keeps `out`.
bool EntryId(const PropertyCollection& entry, PropertyID field, PropertyID& out)
{
    PropertyValue value;
    // Only a missing field fails the entry. A field of another type still counts as present, which
    // is why the type check below returns true.
    if (!entry.Get(field, value)) return false;
    const PropertyType type = value.GetType();
    if (type != PropertyType::Enum && type != PropertyType::PropertyName) return true;
    std::uint32_t id = 0;
    if (value.GetEnum(id) || value.GetUInt(id)) out = id;
    return true;
}

} // namespace

StatDisplayElement::StatDisplayElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}

StatDisplayElement::~StatDisplayElement()
{
    // Listeners were registered with a pointer to this element, so they have to be gone before the
    // object is. The steps match Unsubscribe, which is virtual and would not reach a derived
    // override from here.
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

void StatDisplayElement::UpdateChildren()
{
    // The family reads its layout once it is parented; its children are the framework's own.
    ReadLayout();
    // A later layout update finds the element watching already: it adds no second listener.
    if (m_subscribed) return;
    // With a player present, set-up finishes here. Without one, the login notice finishes it, and
    // until then nothing is watched and no value text is set.
    if (GetLocalPlayerEntity() != nullptr) {
        Subscribe();
        SetFlags2(kF2Tooltip, true);
        Refresh();
    } else {
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
}

void StatDisplayElement::RecvNotice_LoginFinished()
{
    // The notice can still arrive after UpdateChildren has found a player and subscribed; the flag
    // then stops a second set of listeners.
    if (GetLocalPlayerEntity() == nullptr || m_subscribed) return;
    Subscribe();
    SetFlags2(kF2Tooltip, true);
    Refresh();
}

void StatDisplayElement::RecvNotice_100002C9(Entity*, std::int32_t id)
{
    // The player's property notices come often and to every stat element: the first one heard is
    // enough to trace.
    if (!m_heardOne) {
        m_heardOne = true;
        LogNoticeHeard("StatDisplayElement", *this, "hears the player's property notices");
    }
    // By default this lets through the stat property alone. Changes to the second property, the
    // level or a modifier's stat reach Refresh through the property listeners instead.
    if (ConcernsProperty(static_cast<PropertyID>(id))) Refresh();
}

void StatDisplayElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The notice carries its source, and only the player's own one ends the watch.
    if (player != nullptr && source == AsNoticeEntity(player)) Unsubscribe();
}

// The member row is looked up before anything can return early, so the behaviour is known even for
// an incomplete layout. A missing label or stat ends the reading: in a new element the stat id
// then stays 0, AddWatch skips it and a plain display shows 0.
void StatDisplayElement::ReadLayout()
{
    m_member = FindStatMember(GetClassNumber());
    if (!GetStringInfoProperty(kLabel, m_label)) return;
    std::uint32_t id = 0;
    if (!GetEnumProperty(kStat, id)) return;
    m_statProperty = id;
    if (GetEnumProperty(kSecond, id)) m_secondProperty = id;
}

void StatDisplayElement::AddWatch(WorldEntity* player, PropertyID id, PropertyObserver* observer)
{
    // Id 0 means that the layout named no property, so callers can pass optional ids without
    // checking them.
    if (id != 0) EntityProperties::AddListener(player, id, observer, false);
}

// Needs a non-null player and a finished ReadLayout, because the ids and the member row it
// registers come from there.
void StatDisplayElement::WatchCommon(WorldEntity* player)
{
    AddWatch(player, m_secondProperty, this);
    AddWatch(player, m_statProperty, this);
    AddWatch(player, kPlayerLevel, this);
    ECM_Game30::SubscribeToSource(AsNoticeEntity(player), ECM_Game30::kId_100002C9, this);
    SubscribeToPlayerPresence(*this, player);
    // Asks for the stat field alone, so an entry without a label is watched too, although the
    // combined tooltip leaves it out.
    ForEachModifierEntry(kEntryStat, [&](const ModifierEntry& entry) { AddWatch(player, entry.stat, this); });
    if (m_member != nullptr)
        for (PropertyID id : m_member->watched) AddWatch(player, id, this);
}

void StatDisplayElement::Subscribe()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    WatchCommon(player);
    // Set only once a player was found, so an attempt without one can be repeated.
    m_subscribed = true;
}

void StatDisplayElement::Unsubscribe()
{
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    // Clearing the flag lets a later UpdateChildren subscribe to a new player.
    m_subscribed = false;
}

float StatDisplayElement::RatingToFraction(PropertyID, float, float&)
{
    // The answer -1 means that there is no fraction; extra keeps the caller's value.
    return -1.0f;
}

// Runs the conversion script named in the member row, with the second property as its key. Without
// a row or a script it answers -1 and leaves extra alone, so a caller must set extra beforehand.
float StatDisplayElement::ConvertValue(float value, float& extra)
{
    if (m_member == nullptr || m_member->convert == 0) return -1.0f;
    return GetStatDisplayScripts().Convert(m_member->convert, value, m_secondProperty, extra);
}

float StatDisplayElement::NonNegativeStat(PropertyID id)
{
    float value = 0.0f;
    if (!PlayerFloat(GetLocalPlayerEntity(), id, value)) return 0.0f;
    return std::max(value, 0.0f);
}

std::int32_t StatDisplayElement::PlayerLevel()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    std::int32_t level = 1;
    if (player == nullptr || !EntityProperties::Inq(player, kPlayerLevel, value) || !value.GetInt(level)) return 1;
    return level;
}

StringInfo StatDisplayElement::TableText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kTable);
    return text;
}

void StatDisplayElement::ShowValueText()
{
    StringInfo text = TableText(kValueToken);
    text.SetFloatVariable(kValueHash, NonNegativeStat(m_statProperty), 0);
    SetTextContent(text);
}

void StatDisplayElement::ShareTooltip(const StringInfo& tooltip)
{
    std::uint32_t id = 0;
    if (!GetEnumProperty(kLinked, id) || id == 0) return;
    // The element itself is excluded because ShowTooltip has already set its tooltip.
    if (UIElement* linked = FindRelative(id); linked != nullptr && linked != this) linked->SetText(tooltip);
}

void StatDisplayElement::ShowTooltip(const StringInfo& tooltip)
{
    // The qualified call goes straight to the base element's version, past any override in a text
    // class. The visible number takes another way, through SetTextContent.
    UIElement::SetText(tooltip);
    ShareTooltip(tooltip);
}

bool StatDisplayElement::HasModifierList() const
{
    PropertyValue list;
    std::uint32_t count = 0;
    // True says only that the array has elements; ForEachModifierEntry may still skip them all as
    // unusable.
    return GetProperty(kModifierList, list) && list.GetType() == PropertyType::Array && list.GetArraySize(count) &&
           count > 0;
}

// Walks the layout's modifier array and calls step for each struct that holds all the requested
// fields. The mask adds up: kEntryStat | kEntryLabel is 1 + 8 = 9 and demands both. An entry
// lacking one is passed over and the walk goes on; fields that were not requested keep their
// defaults.
void StatDisplayElement::ForEachModifierEntry(unsigned fields,
                                              const std::function<void(const ModifierEntry&)>& step) const
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(kModifierList, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count))
        return;
    // One object serves the whole walk, so a step that wants to keep an entry has to copy it.
    ModifierEntry entry;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!list.GetArrayElement(i, item) || item.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = item.GetSubCollection();
        if (members == nullptr) continue;
        if ((fields & kEntryStat) != 0 && !EntryId(*members, kStat, entry.stat)) continue;
        if ((fields & kEntryModifier) != 0 && !EntryId(*members, kModifier, entry.modifier)) continue;
        if ((fields & kEntrySecond) != 0 && !EntryId(*members, kSecond, entry.second)) continue;
        if ((fields & kEntryLabel) != 0) {
            PropertyValue label;
            if (!members->Get(kLabel, label) || !label.GetStringInfo(entry.label)) continue;
        }
        step(entry);
    }
}

void StatDisplayElement::Refresh()
{
    // A class without a table row is drawn as plain, and so are the behaviours without a case
    // below. The scaled and step helpers use m_member unchecked, which holds because their
    // behaviours can come only from a row.
    const StatBehaviour behaviour = m_member != nullptr ? m_member->behaviour : StatBehaviour::Plain;
    switch (behaviour) {
    case StatBehaviour::Scaled: RefreshScaled(); return;
    case StatBehaviour::StepPercent: RefreshStepPercent(); return;
    case StatBehaviour::Combined: RefreshCombined(); return;
    default: break;
    }
    ShowValueText();
    StringInfo tooltip;
    // A layout without a fixed tooltip leaves the present tooltip as it is.
    if (GetStringInfoProperty(kFixedTooltip, tooltip)) ShowTooltip(tooltip);
}

void StatDisplayElement::RefreshScaled()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    const float v = NonNegativeStat(m_statProperty);
    ShowValueText();
    StringInfo tooltip = TableText(m_member->token);
    tooltip.SetVariableStringInfo(kLabelVariable, m_label);
    tooltip.SetFloatVariable(kValueHash, v, 0);
    float extra = 0.0f;
    const float r = ConvertValue(v, extra);
    // Turns a factor into its gain: 1.25 becomes 0.25. With r = 0.125 the tooltip then gets 37.5
    // as the sum, 12.5 as the fraction and 25 as the extra.
    if (m_member->extraLessOne) extra -= 1.0f;
    tooltip.SetFloatVariable(kSumVariable, (double{extra} + r) * 100.0, 1);
    tooltip.SetFloatVariable(kFractionVariable, double{r} * 100.0, 1);
    tooltip.SetFloatVariable(kExtraVariable, double{extra} * 100.0, 1);
    if (m_member->withLevel) tooltip.SetIntVariable(kLevelHash, PlayerLevel());
    ShowTooltip(tooltip);
}

void StatDisplayElement::RefreshStepPercent()
{
    ShowValueText();
    // Starts from the element's current tooltip and swaps its token. A tooltip whose table is 0
    // needs token and table set together.
    StringInfo tooltip = UIElement::GetText();
    tooltip.SetToken(m_member->token);
    if (tooltip.GetTable() == 0) tooltip.SetTokenAndTable(m_member->token, kTable);
    float extra = 0.0f;
    const float r = ConvertValue(NonNegativeStat(m_statProperty), extra);
    // A result of 3 gives (3 + 1) * 0.05 * 100 = 20. The -1 that ConvertValue answers without a
    // script gives 0.
    tooltip.SetFloatVariable(kPercentHash, (double{r} + 1.0) * 0.05 * 100.0, 1);
    ShowTooltip(tooltip);
}

// Adds the shared base to a stat, or returns the base alone when it is the stat, so that it is not
// counted twice. Only the stat is raised to 0: a base of -30 with a stat of 100 gives 70, but with
// a stat of 10 gives -20, so display code clamps the sum again.
float StatDisplayElement::CombinedValue(PropertyID id)
{
    float base = 0.0f;
    PlayerFloat(GetLocalPlayerEntity(), kCombinedBase, base);
    return id != kCombinedBase ? base + NonNegativeStat(id) : base;
}

StringInfo StatDisplayElement::CombinedLine(PropertyID id, const StringInfo& label, float pct, bool main) const
{
    StringInfo line = TableText(main ? kCombinedMainToken : kCombinedEntryToken);
    line.SetVariableStringInfo(kLabelVariable, label);
    const float value = std::max(CombinedValue(id), 0.0f);
    line.SetFloatVariable(kCombinedValueVariable, value, 0);
    line.SetIntVariable(kLevelHash, PlayerLevel());
    // The sign picks the wording and stays in the number: -0.25 takes the down text with -25. Zero
    // counts as up.
    StringInfo percent = TableText(pct >= 0.0f ? kCombinedUpToken : kCombinedDownToken);
    percent.SetFloatVariable(kPercentHash, double{pct} * 100.0, 1);
    line.SetVariableStringInfo(kCombinedPercentVariable, percent);
    float written = 0.0f;
    // The script gets the unclamped sum, unlike the value shown above. If the call fails, written
    // stays at 0.
    GetStatDisplayScripts().WrittenValue(kCombinedScript, CombinedValue(id), written);
    line.SetFloatVariable(kCombinedScriptVariable, double{written} * 100.0, 1);
    return line;
}

void StatDisplayElement::RefreshCombined()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    StringInfo text = TableText(kValueToken);
    text.SetFloatVariable(kValueHash, std::max(CombinedValue(m_statProperty), 0.0f), 0);
    SetTextContent(text);
    float pct = 0.0f;
    PlayerFloat(player, kCombinedPercent, pct);
    StringInfo tooltip = CombinedLine(m_statProperty, m_label, pct, true);
    if (HasModifierList()) {
        ForEachModifierEntry(kEntryStat | kEntryLabel, [&](const ModifierEntry& entry) {
            StringInfo joined;
            // The tooltip is an input here and grows by one line per entry, so the result goes
            // into a separate object before replacing it.
            display_texts::JoinTwoTexts(tooltip, CombinedLine(entry.stat, entry.label, pct, false), joined);
            tooltip = joined;
        });
    }
    ShowTooltip(tooltip);
}
