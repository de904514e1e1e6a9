/*
 * Builds the value text and tooltip of a stat from player properties and script results.
 * ReadLayout fetches the base and modifier ids, Subscribe watches the player, and Refresh picks
 * one of six variants by the behaviour of the member table entry. BreakdownText is the shared
 * core: it fills a text with parts, difference and fractions, and several variants then swap its
 * token and add variables, so the variables set there also serve other texts. The remaining
 * variants start from the entry's own token and join one line per modifier entry.
 */
#include "game/client/ui/character/sheet/StatBreakdownElement.h"

#include <algorithm>
#include <cmath>

#include "core/string/NameHash.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/character/sheet/StatDisplayScripts.h"
#include "game/client/ui/character/sheet/StatMemberTable.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

const std::uint32_t kBreakdownLevelHash = NameHash("LEVEL");
const std::uint32_t kBreakdownValueHash = NameHash("VALUE");

// The gated breakdown's difference tokens, its part variables and the extra lines of 0x1000011F.
constexpr std::uint32_t kGateSame = 0x0E976193, kGateAbove = 0x078B69D3, kGateBelow = 0x0C1DC043;
constexpr std::uint32_t kPartSum = 0x04678D0C, kPartA = 0x0D1401F5, kPartB = 0x08D15844;
constexpr std::uint32_t kPartCE = 0x000051E4, kPartC = 0x01E86625, kPartE = 0x051E9234;
constexpr PropertyID kExtraX = 0x10006077, kExtraY = 0x10006078;
constexpr std::uint32_t kExtraHeading = 0x03966F30, kExtraXLine = 0x0E358630, kExtraYLine = 0x0044E200;
constexpr float kExtraThreshold = 0.0002f;
constexpr std::uint32_t kWithExtraLines = 0x1000011F;

constexpr std::uint32_t kFractionA = 0x0B6A7EC4, kFractionB = 0x0004A745;

constexpr std::uint32_t kOwnLineToken = 0x0215AC70, kModifierLineToken = 0x06274CD0;
constexpr std::uint32_t kLineSumVariable = 0x0058A4A2, kLineConstantVariable = 0x0C2EC8D5;
constexpr std::uint32_t kLineScript = 0x01000024, kLineConstantScript = 0x0100005B;

constexpr std::uint32_t kScaledLineToken = 0x0B4F4EC0, kScaledScript = 0x0100003B;
constexpr PropertyID kFixedFirst = 0x100030FC, kFixedFirstKey = 0x100030F9;
constexpr PropertyID kFixedSecond = 0x10003198, kFixedSecondKey = 0x10003196;
constexpr std::uint32_t kFixedFirstToken = 0x067CDF8F, kFixedSecondToken = 0x067CD8CF;
constexpr std::uint32_t kFixedSecondScript = 0x0100003E;

// Zero stands for every failure: no player, no id, no such property or a value that is not a
// float. Callers cannot tell these from a real zero.
float PlayerFloatOr0(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    float out = 0.0f;
    if (player == nullptr || id == 0 || !EntityProperties::Inq(player, id, value) || !value.GetFloat(out)) return 0.0f;
    return out;
}

// A missing player, property or bool counts as a closed gate.
bool PlayerGate(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    bool gate = false;
    return player != nullptr && EntityProperties::Inq(player, id, value) && value.GetBool(gate) && gate;
}

// The script that converts each of these three stats; zero means the stat has none, which
// RatingToFraction reports as a fraction of 0.
std::uint32_t ModifierLinesFraction(PropertyID stat)
{
    switch (stat) {
    case 0x100021A5: return 0x01000025;
    case 0x100021A6: return 0x01000027;
    case 0x100021A8: return 0x01000026;
    default: return 0;
    }
}

void Join(StringInfo& tooltip, const StringInfo& line)
{
    // The result is built in a separate text because tooltip is also an input of the join.
    StringInfo joined;
    display_texts::JoinTwoTexts(tooltip, line, joined);
    tooltip = joined;
}

} // namespace

StatBreakdownElement::StatBreakdownElement(LayoutDesc* layout, const ElementDesc& desc)
    : StatDisplayElement(layout, desc)
{
}

void StatBreakdownElement::ReadLayout()
{
    StatDisplayElement::ReadLayout();
    std::uint32_t id = 0;
    // The modifier is read only when the layout names a base; without one both ids keep their
    // previous values, zero at first.
    if (!GetEnumProperty(kBase, id)) return;
    m_baseProperty = id;
    if (GetEnumProperty(kModifier, id)) m_modifierProperty = id;
}

void StatBreakdownElement::Subscribe()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player m_subscribed stays as it was, since nothing has been watched.
    if (player == nullptr) return;
    WatchCommon(player);
    std::uint32_t second = 0;
    if (GetEnumProperty(kSecond, second)) AddWatch(player, second, this);
    m_subscribed = true;
}

bool StatBreakdownElement::ConcernsProperty(PropertyID id) const
{
    // Unset ids are zero, so without the first test an id of zero would match any of them.
    return id != 0 && (id == m_statProperty || id == m_baseProperty || id == m_modifierProperty);
}

// A result of -1 means no conversion exists, for lack of a table entry or of a script in it. The
// modifier lines variant instead chooses its script by property and gives 0 when there is none. On
// these paths extra is not written, so callers must initialise it.
float StatBreakdownElement::RatingToFraction(PropertyID id, float value, float& extra)
{
    if (m_member == nullptr) return -1.0f;
    if (m_member->behaviour == StatBehaviour::ModifierLines) {
        const std::uint32_t script = ModifierLinesFraction(id);
        return script != 0 ? GetStatDisplayScripts().Convert(script, value, 0, extra) : 0.0f;
    }
    if (m_member->fraction == 0) return -1.0f;
    return GetStatDisplayScripts().Convert(m_member->fraction, value, 0, extra);
}

StatBreakdownElement::Parts StatBreakdownElement::ReadParts(PropertyID base, PropertyID modifier,
                                                            PropertyID stat) const
{
    Parts parts;
    parts.base = base != 0 ? PlayerFloatOr0(base) : 0.0f;
    PropertyValue value;
    float number = 0.0f;
    // The modifier comes from the entity's scripts, not from a stored property, and counts only
    // when it is a float; otherwise it stays zero. Unlike the total, base and modifier may be
    // negative.
    if (modifier != 0 && GetStatDisplayScripts().EntityValue(GetLocalPlayerEntity(), modifier, value) &&
        value.GetType() == PropertyType::Float && value.GetFloat(number))
        parts.modifier = number;
    parts.total = std::max(PlayerFloatOr0(stat), 0.0f);
    return parts;
}

StringInfo StatBreakdownElement::BreakdownText(PropertyID base, PropertyID modifier, PropertyID stat,
                                               const StringInfo& label)
{
    const Parts parts = ReadParts(base, modifier, stat);
    // What base and modifier do not explain. A total of 120 with base 100 and modifier 15 leaves 5
    // and takes the above token; base 110 leaves -5 and takes the below token. The text gets the
    // size, 5, in both cases, as the token tells the direction. At exactly zero no difference
    // variable is set.
    const double diff = double{parts.total} - (double{parts.modifier} + double{parts.base});
    StringInfo text;
    if (diff == 0.0) {
        text = TableText(kSameToken);
    } else {
        text = TableText(diff > 0.0 ? kAboveToken : kBelowToken);
        text.SetFloatVariable(kDifferenceVariable, std::fabs(diff), 0);
    }
    text.SetFloatVariable(kBaseVariable, parts.base, 0);
    text.SetFloatVariable(kModifierVariable, parts.modifier, 0);
    text.SetFloatVariable(kTotalVariable, parts.total, 0);
    text.SetVariableStringInfo(kLabelVariable, label);
    text.SetIntVariable(kBreakdownLevelHash, PlayerLevel());
    float f = 0.0f, extra = 0.0f;
    // A total of zero is not converted, so fraction and extra both stay 0.
    if (parts.total > 0.0f) f = RatingToFraction(stat, parts.total, extra);
    // The sum is held at zero, which also covers the -1 of a stat without a conversion. With f =
    // 0.25 and extra = 0.05 the three variables become 30.0, 25.0 and 5.0.
    const double sum = std::max(double{f} + extra, 0.0);
    text.SetFloatVariable(kSumVariable, sum * 100.0, 1);
    text.SetFloatVariable(kFractionVariable, double{f} * 100.0, 1);
    text.SetFloatVariable(kExtraVariable, double{extra} * 100.0, 1);
    return text;
}

void StatBreakdownElement::Refresh()
{
    // Without a table entry the plain breakdown is used. It is the one variant that may run then,
    // because the others read m_member unchecked.
    const StatBehaviour behaviour = m_member != nullptr ? m_member->behaviour : StatBehaviour::Breakdown;
    switch (behaviour) {
    case StatBehaviour::Gated: RefreshGated(); return;
    case StatBehaviour::Fraction: RefreshFraction(); return;
    case StatBehaviour::ModifierLines: RefreshModifierLines(); return;
    case StatBehaviour::ScaledModifier: RefreshScaledModifier(); return;
    case StatBehaviour::FixedModifier: RefreshFixedModifier(); return;
    default: RefreshBreakdown(); return;
    }
}

void StatBreakdownElement::RefreshBreakdown()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    ShowValueText();
    ShowTooltip(BreakdownText(m_baseProperty, m_modifierProperty, m_statProperty, m_label));
}

void StatBreakdownElement::RefreshGated()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    // Runs before the gate test because the open path reads its tooltip back; when the gate is
    // closed, text and tooltip are both overwritten below.
    RefreshBreakdown();
    if (!PlayerGate(m_member->gate)) {
        SetTextContent(TableText(kLockedText));
        SetState(kUnavailableState);
        ShowTooltip(TableText(m_member->lockedToken));
        return;
    }
    // Takes back the tooltip just stored, with its variables, so that only the token and the
    // additional variables need setting.
    StringInfo tooltip = UIElement::GetText();
    const Parts parts = ReadParts(m_baseProperty, m_modifierProperty, m_statProperty);
    // The difference is worked out again because SetToken replaces the token that BreakdownText
    // chose by its sign.
    const double d = double{parts.total} - (double{parts.modifier} + double{parts.base});
    tooltip.SetToken(d == 0.0 ? kGateSame : (d > 0.0 ? kGateAbove : kGateBelow));
    float a = 0.0f, b = 0.0f, c = 0.0f, e = 0.0f;
    GetStatDisplayScripts().FourValues(m_member->parts, m_statProperty, a, b, c, e);
    // Only this sum is clamped; the single parts and the second sum keep their sign. With a = 0.2
    // and b = -0.3 it shows 0.0 beside 20.0 and -30.0.
    tooltip.SetFloatVariable(kPartSum, std::max(double{a} + b, 0.0) * 100.0, 1);
    tooltip.SetFloatVariable(kPartA, double{a} * 100.0, 1);
    tooltip.SetFloatVariable(kPartB, double{b} * 100.0, 1);
    tooltip.SetFloatVariable(kPartCE, (double{c} + e) * 100.0, 1);
    tooltip.SetFloatVariable(kPartC, double{c} * 100.0, 1);
    tooltip.SetFloatVariable(kPartE, double{e} * 100.0, 1);
    if (m_member->classId == kWithExtraLines) {
        const float x = PlayerFloatOr0(kExtraX), y = PlayerFloatOr0(kExtraY);
        // Compared by size, so negative values get a line too: -0.01 is shown as -1.0, while
        // 0.0001 is left out. The heading appears once if either line does.
        const bool showX = std::fabs(x) > kExtraThreshold, showY = std::fabs(y) > kExtraThreshold;
        auto append = [&tooltip](const StringInfo& line) {
            StringInfo joined;
            // This join takes its output first, whereas the one used in Join takes it last.
            JoinTwoTextsA(joined, tooltip, line);
            tooltip = joined;
        };
        if (showX || showY) append(TableText(kExtraHeading));
        if (showX) {
            StringInfo line = TableText(kExtraXLine);
            line.SetFloatVariable(kDifferenceVariable, double{x} * 100.0, 1);
            append(line);
        }
        if (showY) {
            StringInfo line = TableText(kExtraYLine);
            line.SetFloatVariable(kDifferenceVariable, double{y} * 100.0, 1);
            append(line);
        }
    }
    ShowTooltip(tooltip);
}

void StatBreakdownElement::RefreshFraction()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    RefreshBreakdown();
    StringInfo tooltip = UIElement::GetText();
    tooltip.SetToken(m_member->token);
    float extra = 0.0f;
    const float f = RatingToFraction(m_statProperty, NonNegativeStat(m_statProperty), extra);
    // Both variables get the combined fraction: 0.125 with an extra of 0.05 gives 17.5. Unlike in
    // BreakdownText, a stat of zero is converted too and the sum is not clamped.
    const double shown = (double{f} + extra) * 100.0;
    tooltip.SetFloatVariable(kFractionA, shown, 1);
    tooltip.SetFloatVariable(kFractionB, shown, 1);
    ShowTooltip(tooltip);
}

StringInfo StatBreakdownElement::ModifierLine(PropertyID base, PropertyID modifier, PropertyID stat,
                                              const StringInfo& label, bool own)
{
    // Built as a full breakdown first, since both line tokens use its variables; the token is then
    // replaced. The stat's own line returns before the script sum and the constant are added.
    StringInfo line = BreakdownText(base, modifier, stat, label);
    if (own) {
        line.SetToken(kOwnLineToken);
        return line;
    }
    line.SetToken(kModifierLineToken);
    float x = 0.0f, y = 0.0f;
    GetStatDisplayScripts().TwoValues(kLineScript, NonNegativeStat(stat), x, y);
    line.SetFloatVariable(kLineSumVariable, (double{x} + y) * 100.0, 1);
    line.SetFloatVariable(kLineConstantVariable, double{GetStatDisplayScripts().Constant(kLineConstantScript)} * 100.0,
                          1);
    return line;
}

void StatBreakdownElement::RefreshModifierLines()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    ShowValueText();
    StringInfo tooltip = ModifierLine(m_baseProperty, m_modifierProperty, m_statProperty, m_label, true);
    // The flags name the entry fields the callback reads, so they have to change together with it.
    // Entries pass a base of zero, and their difference is therefore the total less the modifier
    // alone.
    ForEachModifierEntry(kEntryStat | kEntryModifier | kEntryLabel, [&](const ModifierEntry& entry) {
        Join(tooltip, ModifierLine(0, entry.modifier, entry.stat, entry.label, false));
    });
    ShowTooltip(tooltip);
}

StringInfo StatBreakdownElement::ScaledLine(std::uint32_t token, const StringInfo& label, PropertyID stat,
                                            std::uint32_t script, PropertyID key)
{
    StringInfo line = TableText(token);
    line.SetVariableStringInfo(kLabelVariable, label);
    const float v = NonNegativeStat(stat);
    line.SetFloatVariable(kBreakdownValueHash, v, 0);
    float extra = 0.0f;
    const float r = GetStatDisplayScripts().Convert(script, v, key, extra);
    // The 0x0100003B lines lower the second part by one, as the scaled tooltips do.
    if (script == kScaledScript) extra -= 1.0f;
    line.SetFloatVariable(kSumVariable, (double{extra} + r) * 100.0, 1);
    line.SetIntVariable(kBreakdownLevelHash, PlayerLevel());
    return line;
}

void StatBreakdownElement::RefreshScaledModifier()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    ShowValueText();
    StringInfo tooltip = TableText(m_member->token);
    tooltip.SetFloatVariable(kBreakdownValueHash, NonNegativeStat(m_statProperty), 0);
    // The entry's second property is passed on as the key of the conversion, so each line is
    // scaled by its own pair of stat and key.
    ForEachModifierEntry(kEntrySecond | kEntryStat | kEntryLabel, [&](const ModifierEntry& entry) {
        Join(tooltip, ScaledLine(kScaledLineToken, entry.label, entry.stat, kScaledScript, entry.second));
    });
    ShowTooltip(tooltip);
}

void StatBreakdownElement::RefreshFixedModifier()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    ShowValueText();
    StringInfo tooltip = TableText(m_member->token);
    tooltip.SetFloatVariable(kBreakdownValueHash, NonNegativeStat(m_statProperty), 0);
    // The entry's stat only decides whether a line is added. Label and key are not taken from the
    // entry: the line carries the element's own label and a fixed key. Other stats are skipped,
    // lines follow the order of the list, and a stat listed twice gives two lines.
    ForEachModifierEntry(kEntryStat, [&](const ModifierEntry& entry) {
        if (entry.stat == kFixedFirst)
            Join(tooltip, ScaledLine(kFixedFirstToken, m_label, kFixedFirst, kScaledScript, kFixedFirstKey));
        else if (entry.stat == kFixedSecond)
            Join(tooltip, ScaledLine(kFixedSecondToken, m_label, kFixedSecond, kFixedSecondScript, kFixedSecondKey));
    });
    ShowTooltip(tooltip);
}
