/*
 * Turns vital records into bar fills, a bar layout and a text. A record enters through SetValues,
 * which stores the amounts and clamps the current value; UpdateBars then computes the fills and
 * calls LayoutBars, and RefreshText formats the text from the same members. Text visibility has
 * its own path: the constructor attaches to the local player or waits for the login notice, and
 * setting notices go through ApplyTextSetting. m_textShown remembers whether the text is wanted
 * and m_textSuppressed overrides it, so a hidden text can return at a later refresh.
 */
#include "game/client/ui/vitals/VitalBar.h"

#include <cmath>
#include <cstring>

#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

// Copies the bits, not the number: the word 0x3F800000 becomes 1.0, where a cast would give
// 1065353216.
float FloatOf(std::uint32_t word)
{
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

std::uint32_t WordOf(float value)
{
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// Close enough to 0, on either side, to count as no amount: 0.0001 and -0.0001 do, 0.001 does not.
// NaN fails the comparison and so counts as an amount.
bool WithinTolerance(float value)
{
    return std::fabs(value) <= VitalBar::kTolerance;
}

void SetVisible(UIElement* element, bool visible)
{
    if (element != nullptr) element->SetVisible(visible);
}

// Moves the bar to x (its own top) and sizes it to the width (its own height), its drawing
// shifted back by the span's left.
void PlaceBar(UIElement& bar, std::int32_t spanX, std::int32_t x, std::int32_t width)
{
    bar.SetIntProperty(VitalBar::kSpanOffsetProperty, -spanX);
    bar.SetPosition(x, bar.GetLayoutRect().top);
    bar.SetSize(width, bar.GetHeight());
}

} // namespace

VitalValues VitalValues::From(const ScriptEntityPoint& record)
{
    return VitalValues{FloatOf(record.words[0]), FloatOf(record.words[1]), FloatOf(record.words[2]),
                       FloatOf(record.words[3]), FloatOf(record.words[4])};
}

// The inverse of VitalValues::From, so both must keep the same word order. The kind goes into
// last, where VitalBarSet::Dispatch looks for it.
ScriptEntityPoint MakeVitalRecord(std::uint32_t kind, float current, float maximum, float total, float temporary,
                                  float temporaryMaximum)
{
    ScriptEntityPoint record;
    record.words[0] = WordOf(current);
    record.words[1] = WordOf(maximum);
    record.words[2] = WordOf(total);
    record.words[3] = WordOf(temporary);
    record.words[4] = WordOf(temporaryMaximum);
    record.last = kind;
    return record;
}

bool ReadVitalTextSetting(WorldEntity* player, std::uint32_t& out)
{
    PropertyValue value;
    if (player == nullptr || !EntityProperties::Inq(player, VitalBar::kTextSettingProperty, value)) return false;
    const PropertyType type = value.GetType();
    if (type != PropertyType::Enum && type != PropertyType::PropertyName) return false;
    return value.GetEnum(out);
}

bool FormatVitalText(const VitalValues& values, StringInfo& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    // Negated comparisons send NaN here along with negative values. The test comes before the
    // setting is read, so the default text is chosen whatever the setting.
    if (!(values.current >= 0.0f) || !(values.maximum >= 0.0f)) {
        out.SetTokenAndTable(VitalBar::kDefaultToken, VitalBar::kTextTable);
        return true;
    }
    std::uint32_t setting = 0;
    if (!ReadVitalTextSetting(player, setting)) return false;
    if (setting == VitalBar::kValueText) {
        if (WithinTolerance(values.temporary)) {
            out.SetTokenAndTable(VitalBar::kValueToken, VitalBar::kTextTable);
        } else {
            out.SetTokenAndTable(VitalBar::kValueWithTemporaryToken, VitalBar::kTextTable);
            out.SetFloatVariable(VitalBar::kTemporaryVariable, values.temporary, 0);
            out.SetFloatVariable(VitalBar::kTemporaryMaximumVariable, values.temporaryMaximum, 0);
        }
        out.SetFloatVariable(VitalBar::kCurrentVariable, values.current, 0);
        out.SetFloatVariable(VitalBar::kMaximumVariable, values.maximum, 0);
    } else if (setting == VitalBar::kPercentText) {
        // A maximum of 0 has no percent: it shows 0 rather than a division by zero.
        const bool noMaximum = values.maximum == 0.0f;
        float percent = noMaximum ? 0.0f : values.current / values.maximum * 100.0f;
        // Measured against the ordinary maximum, not the temporary one: 50 on a maximum of 200
        // gives 25.
        const float temporaryPercent = noMaximum ? 0.0f : values.temporary / values.maximum * 100.0f;
        // Keeps a small remainder from reading as nothing: 1 of 400 is 0.25 percent and becomes 1,
        // while 0 stays 0 and 37.5 is left alone.
        if (percent > 0.0f && percent < 1.0f) percent = std::ceil(percent);
        if (WithinTolerance(temporaryPercent)) {
            out.SetTokenAndTable(VitalBar::PercentToken(), VitalBar::kTextTable);
        } else {
            out.SetTokenAndTable(VitalBar::kPercentWithTemporaryToken, VitalBar::kTextTable);
            out.SetFloatVariable(VitalBar::kTemporaryVariable, temporaryPercent, 0);
        }
        out.SetFloatVariable(VitalBar::PercentVariable(), percent, 0);
    } else {
        // kNoText and unknown settings end here with out untouched; SetVitalText then writes the
        // empty text.
        return false;
    }
    return true;
}

void SetVitalText(UIElement_Text& element, const StringInfo& text, bool formatted)
{
    if (formatted) element.SetTextContent(text);
    else element.SetLiteralText(RefWString(u""));
}

// The name is hashed on the first call and the result reused afterwards.
std::uint32_t VitalBar::PercentToken()
{
    static const std::uint32_t token = NameHash("ID_VitalTextDisplay_Percent");
    return token;
}

std::uint32_t VitalBar::PercentVariable()
{
    static const std::uint32_t variable = NameHash("PERCENT");
    return variable;
}

// Without a main bar nothing is subscribed and the span stays 0. The parent's span and the bar's
// left are read once, here; a later change of span has to come through SetSpan.
VitalBar::VitalBar(std::uint32_t kind, UIElement* mainBar, UIElement* temporaryBar, UIElement_Text* text)
    : m_kind(kind), m_mainBar(mainBar), m_temporaryBar(temporaryBar), m_text(text)
{
    if (m_mainBar == nullptr) return;
    if (m_text != nullptr) {
        // Must come before Subscribe, which can show the text at once when the player already
        // exists; hiding it afterwards would contradict m_textShown.
        m_text->SetVisible(false);
        Subscribe();
    }
    if (UIElement* parent = m_mainBar->GetParent()) {
        m_spanX = parent->GetLayoutRect().left;
        m_spanWidth = parent->GetWidth();
        m_barLeft = m_mainBar->GetLayoutRect().left;
        for (UIElement* bar : {m_mainBar, m_temporaryBar}) {
            if (bar == nullptr) continue;
            bar->SetBoolProperty(kClearedBoolProperty, false);
            bar->SetFloatProperty(kClearedFloatProperty, 0.0f);
        }
    }
}

void VitalBar::Subscribe()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
    else ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

// The temporary amounts are stored first because SetCurrentAndMaximum redraws from all four
// members; the other order would draw the previous record's amounts. The record's total is not
// kept.
void VitalBar::SetValues(const ScriptEntityPoint& record)
{
    const VitalValues values = VitalValues::From(record);
    m_temporary = values.temporary;
    m_temporaryMaximum = values.temporaryMaximum;
    SetCurrentAndMaximum(values.current, values.maximum);
}

void VitalBar::SetCurrentAndMaximum(float current, float maximum)
{
    m_maximum = maximum;
    // The upper limit comes first, then 0, so 120 of 100 becomes 100, and even a maximum of -1
    // leaves a current value of 0.
    m_current = current > maximum ? maximum : current;
    if (m_current < 0.0f) m_current = 0.0f;
    UpdateBars();
    if (m_text != nullptr) RefreshText(m_text);
}

bool VitalBar::IsTextShown() const
{
    return m_text != nullptr && m_textShown;
}

void VitalBar::ToggleText()
{
    if (m_text == nullptr) return;
    if (m_textShown) {
        m_textShown = false;
        m_text->SetVisible(false);
    } else {
        ShowText();
    }
}

// Keeps the temporary amounts and m_textShown. A maximum of 0 draws the main bar full, and a text
// that was shown returns with the next values unless it is suppressed.
void VitalBar::Reset()
{
    m_current = 0.0f;
    m_maximum = 0.0f;
    UpdateBars();
    SetVisible(m_text, false);
}

bool VitalBar::OwnsElement(const UIElement* element) const
{
    if (element == nullptr) return false;
    return element == m_mainBar || element == m_text || element == m_temporaryBar;
}

float VitalBar::GetFill() const
{
    float fill = 0.0f;
    if (m_mainBar == nullptr || !m_mainBar->GetFloatProperty(kFillProperty, fill)) return 0.0f;
    return fill;
}

// Lifting the suppression does not show the text by itself; the next RefreshText or ShowText does.
void VitalBar::SetTextSuppressed(bool suppressed)
{
    m_textSuppressed = suppressed;
    if (suppressed) SetVisible(m_text, false);
}

void VitalBar::UpdateBars()
{
    // Without a usable maximum the bar is full, not empty; otherwise 30 of 120 gives 0.25. After
    // the clamping only NaN can fail the range check below, and the bars then keep their last
    // look.
    const float fill = WithinTolerance(m_maximum) || !(m_maximum > 0.0f) ? 1.0f : m_current / m_maximum;
    const float temporaryFill = WithinTolerance(m_temporaryMaximum) ? 0.0f : m_temporary / m_temporaryMaximum;
    // NaN fails both comparisons the other way: only a fill within 0 to 1 is shown.
    if (!(fill >= 0.0f && fill <= 1.0f) || m_mainBar == nullptr) return;
    m_mainBar->SetFloatProperty(kFillProperty, fill);
    if (m_temporaryBar != nullptr) {
        m_temporaryBar->SetVisible(std::fabs(m_temporary) > kTolerance);
        m_temporaryBar->SetFloatProperty(kFillProperty, temporaryFill);
    }
    LayoutBars();
}

// Divides the span by the two maxima, not by the current amounts. With a span of 200, a maximum of
// 300 and a temporary maximum of 100, the temporary bar gets 200 * 100 / 400 = 50 and the main bar
// 150. Without a temporary maximum the main bar takes the whole span.
void VitalBar::LayoutBars()
{
    if (m_mainBar == nullptr) return;
    std::int32_t mainX = m_barLeft, mainWidth = m_spanWidth;
    if (m_temporaryBar != nullptr && std::fabs(m_temporaryMaximum) > kTolerance && m_maximum > 0.0f) {
        const auto temporaryWidth = static_cast<std::int32_t>(static_cast<float>(m_spanWidth) * m_temporaryMaximum /
                                                              (m_maximum + m_temporaryMaximum));
        // Taking the remainder keeps the two widths adding up to the span although the temporary
        // width was truncated.
        mainWidth = m_spanWidth - temporaryWidth;
        std::uint32_t direction = 4;
        m_mainBar->GetEnumProperty(kDirectionProperty, direction);
        std::int32_t temporaryX = 0;
        // With a left of 0 and widths of 50 and 150, this order puts the temporary bar at 0 and
        // the main bar at 51; any other direction puts the main bar at 0 and the temporary bar at
        // 151.
        if (direction == kTemporaryFirst) {
            temporaryX = m_barLeft;
            mainX = m_barLeft + temporaryWidth + 1;
        } else {
            mainX = m_barLeft;
            temporaryX = m_barLeft + mainWidth + 1;
        }
        PlaceBar(*m_temporaryBar, m_spanX, temporaryX, temporaryWidth);
    }
    PlaceBar(*m_mainBar, m_spanX, mainX, mainWidth);
}

// The span is stored even when there is no parent to resize. m_barLeft stays as the constructor
// read it.
void VitalBar::SetSpan(std::int32_t x, std::int32_t width)
{
    m_spanX = x;
    m_spanWidth = width;
    UIElement* parent = m_mainBar != nullptr ? m_mainBar->GetParent() : nullptr;
    if (parent == nullptr) return;
    parent->SetPosition(x, parent->GetLayoutRect().top);
    parent->SetSize(width, parent->GetHeight());
    LayoutBars();
}

bool VitalBar::FormatText(StringInfo& out) const
{
    VitalValues values;
    values.current = m_current;
    values.maximum = m_maximum;
    values.temporary = m_temporary;
    values.temporaryMaximum = m_temporaryMaximum;
    return FormatVitalText(values, out);
}

// The element may be another than m_text, but whether it is made visible still depends on this
// bar's own text and m_textShown.
void VitalBar::RefreshText(UIElement_Text* element)
{
    if (element == nullptr || m_textSuppressed) return;
    StringInfo text;
    // The text is passed by reference, so FormatText has filled it before SetVitalText reads it.
    SetVitalText(*element, text, FormatText(text));
    if (!element->IsVisible() && IsTextShown()) element->SetVisible(true);
}

void VitalBar::ShowText()
{
    // Recorded before the suppression check, so a text asked for while suppressed appears at the
    // first refresh after it is lifted.
    m_textShown = true;
    if (m_textSuppressed) return;
    RefreshText(m_text);
    SetVisible(m_text, true);
}

// Only a readable kNoText hides the text; a property with any other value or type shows it.
// Without a player, a text or the property, the visibility stays as it was.
void VitalBar::ApplyTextSetting()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    if (player == nullptr || m_text == nullptr || !EntityProperties::Inq(player, kTextSettingProperty, value)) return;
    std::uint32_t setting = 0;
    const PropertyType type = value.GetType();
    if ((type == PropertyType::Enum || type == PropertyType::PropertyName) && value.GetEnum(setting) && setting == kNoText) {
        m_textShown = false;
        m_text->SetVisible(false);
    } else {
        ShowText();
    }
}

void VitalBar::AttachToPlayer(WorldEntity* player)
{
    if (player == nullptr) return;
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_100000B8, this);
    // Applied at once as well, so the text need not wait for the first notice.
    ApplyTextSetting();
}

void VitalBar::RecvNotice_100000B8(Entity*)
{
    if (GetLocalPlayerEntity() != nullptr) ApplyTextSetting();
}

void VitalBar::RecvNotice_LoginFinished()
{
    // The subscription stays: every later session start subscribes again and re-reads.
    if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
}
