/*
 * Holds the replaceable stat services and the text element that uses them. Figures reach the
 * element in two ways: Start queries the record once, and later notices carry the same four
 * floats. Both end in Refresh, which writes the value, chooses or builds the tooltip and copies it
 * to the mirror element.
 */
#include "game/client/ui/blocks/entity/player/StatValueText.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/entity/player/StatTextServices.h"

namespace {

// The stat record comes from the game's script; the special-tooltip test and the percentage
// have no script call of their own, so they answer "not special" and nothing.
class ScriptStatTextServices final : public StatTextServices {
public:
    bool QueryStatRecord(std::int32_t statId, StatRecord& out) override
    {
        // Filling a local record leaves the caller's one untouched when the script does not
        // finish.
        StatRecord record;
        if (InvokeScript_0183_0003(statId, record.base, record.bonus, record.value, record.extra, record.tooltip) !=
            RunStatus::Finished)
            return false;
        out = record;
        return true;
    }
    bool TestStat(std::int32_t) override { return false; }
    float StatPercentage(float) override { return 0.0f; }
};

ScriptStatTextServices g_scriptServices;
// A plain pointer that owns nothing: an installed service must outlive its use, or be replaced
// first by passing null to SetStatTextServices.
StatTextServices* g_services = &g_scriptServices;

// Gives 0 for a null player, a missing level property or one that does not read as an int.
std::int32_t PlayerLevel(WorldEntity* player)
{
    PropertyValue level;
    std::int32_t value = 0;
    if (player == nullptr || !EntityProperties::Inq(player, StatValueText::kPlayerLevel, level) || !level.GetInt(value))
        return 0;
    return value;
}

} // namespace

void SetStatTextServices(StatTextServices* services)
{
    g_services = services != nullptr ? services : &g_scriptServices;
}

StatTextServices& GetStatTextServices()
{
    // The pointer is never null, since it starts at the default and the setter swaps null for the
    // default.
    return *g_services;
}

StatTextServices& GetScriptStatTextServices()
{
    return g_scriptServices;
}

StatValueText::StatValueText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    std::uint32_t id = 0;
    m_statId = GetBitfieldProperty(kStatId, id) ? static_cast<std::int32_t>(id) : 0;
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void StatValueText::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    if (!m_hearing && GetLocalPlayerEntity() != nullptr) Start();
}

void StatValueText::RecvNotice_LoginFinished()
{
    Start();
}

void StatValueText::Start()
{
    // The flag keeps the result of Subscribe, so a refused subscription is tried again on the next
    // Start, and a successful one is not repeated.
    if (!m_hearing) m_hearing = ECM_Game02::Subscribe(ECM_Game02::kId_10000164, this);
    StatRecord record;
    // The result is not checked: when the default service has no record, the fields keep their
    // zeros and the element shows 0 with a built tooltip.
    GetStatTextServices().QueryStatRecord(m_statId, record);
    Refresh(record.base, record.bonus, record.value, record.extra, record.tooltip);
    SetFlags2(kF2Tooltip, true);
}

void StatValueText::RecvNotice_10000164(std::int32_t statId, float base, float bonus, float value, float extra,
                                        NoticeObject*)
{
    // Stat notices come often and to every stat text: the first one heard is enough to trace.
    if (!m_heardOne) {
        m_heardOne = true;
        LogNoticeHeard("StatValueText", *this, "hears the stat notices");
    }
    // The notice's tooltip object carries no text this element can read: the built one shows.
    if (statId == m_statId) Refresh(base, bonus, value, extra, StringInfo());
}

// Does nothing until there is a local player. A record tooltip is used only if it renders to
// non-empty text; otherwise one is built from the figures.
void StatValueText::Refresh(float base, float bonus, float value, float extra, const StringInfo& recordTooltip)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(kTextToken, kTable);
    // Only the visible text is held at 0; the tooltip below receives the value unclamped.
    text.SetFloatVariable(kValueVariable, value < 0.0f ? 0.0 : double{value}, 0);
    SetTextContent(text);
    RefWString rendered;
    StringInfo tooltip;
    if (recordTooltip.GetText(rendered, false) && !rendered.IsEmpty()) {
        tooltip = recordTooltip;
    } else {
        // Compares the value with base plus bonus. With base 100 and bonus 20, a value of 135
        // gives the higher text with 15, and 110 gives -10, shown as 10 with the lower text. The
        // special text takes the difference with its sign.
        const double difference = double{value} - (double{base} + double{bonus});
        double shownDifference = difference;
        if (GetStatTextServices().TestStat(m_statId)) {
            tooltip.SetTokenAndTable(kSpecialToken, kTable);
        } else if (difference > 0.0) {
            tooltip.SetTokenAndTable(kHigherToken, kTable);
        } else if (difference < 0.0) {
            tooltip.SetTokenAndTable(kLowerToken, kTable);
            shownDifference = -difference;
        } else {
            tooltip.SetTokenAndTable(kSameToken, kTable);
        }
        tooltip.SetFloatVariable(kDifferenceVariable, shownDifference, 0);
        tooltip.SetUIntVariable(kLevelVariable, static_cast<std::uint32_t>(PlayerLevel(player)));
        tooltip.SetFloatVariable(kBaseVariable, base, 0);
        tooltip.SetFloatVariable(kBonusVariable, bonus, 0);
        tooltip.SetFloatVariable(kShownVariable, value, 0);
        StringInfo type;
        // The type variable is set only when the mapper knows a name for the stat id.
        if (EnumMapper::LookupStringInfo(kStatNames, static_cast<std::uint32_t>(m_statId), type))
            tooltip.SetVariableStringInfo(kTypeVariable, type);
        // Percentages are kept as fractions, so a result of 0.25 is passed as 25; the extra amount
        // below is scaled the same way.
        tooltip.SetFloatVariable(kPercentVariable,
                                 100.0 * double{GetStatTextServices().StatPercentage(value + extra)}, 0);
        tooltip.SetFloatVariable(kExtraVariable, 100.0 * double{extra}, 0);
    }
    // The qualified call selects the base class's SetText, which is given the tooltip here; the
    // visible text already went through SetTextContent.
    UIElement::SetText(tooltip);
    std::uint32_t mirrorId = 0;
    if (GetEnumProperty(kMirror, mirrorId) && mirrorId != 0)
        if (UIElement* mirror = FindRelative(mirrorId)) mirror->SetText(tooltip);
}

