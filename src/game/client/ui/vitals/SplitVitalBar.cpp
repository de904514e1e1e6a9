/*
 * Routes vital records to one of two bars by kind and keeps their shares of the container in step
 * with their maxima. SetValues is the main path: it picks the bar, lays both out again if the
 * maximum changed, passes the record on and rewrites the common text. The text has two independent
 * switches, the wish to show it (m_textShown) and a temporary suppression. The wish follows the
 * player's text setting, applied at once if the player exists and otherwise when the login
 * finishes, and ToggleText can turn it over.
 */
#include "game/client/ui/vitals/SplitVitalBar.h"

#include <cmath>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

SplitVitalBar::SplitVitalBar(std::unique_ptr<VitalBar> first, std::unique_ptr<VitalBar> second, UIElementID textId,
                             UIElement* container)
    : m_first(std::move(first)), m_second(std::move(second)), m_container(container)
{
    // Without both bars and the container there is no text, no split and no subscription; the
    // later methods test for the missing parts themselves.
    if (m_first == nullptr || m_second == nullptr || m_container == nullptr) return;
    if (UIElement* child = m_container->FindChild(textId))
        m_text = static_cast<UIElement_Text*>(child->IsA(UIElement_Text::kClassNumber));
    Split(m_first->Maximum(), m_second->Maximum());
    if (m_text != nullptr) {
        // Hidden until the player's setting has been read, which may have to wait for the login.
        m_text->SetVisible(false);
        if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
        else ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
}

SplitVitalBar::~SplitVitalBar()
{
    m_first.reset();
    m_second.reset();
}

void SplitVitalBar::SetValues(const ScriptEntityPoint& record)
{
    VitalBar* target = nullptr;
    // The second bar is asked first, so it wins if both report the same kind.
    if (m_second != nullptr && m_second->IsKind(record.last)) target = m_second.get();
    else if (m_first != nullptr && m_first->IsKind(record.last)) target = m_first.get();
    if (target == nullptr) return;
    // A NaN maximum counts as changed.
    if (!(VitalValues::From(record).maximum == target->Maximum())) Resplit(target, record);
    // This comes after the comparison above, which needs the bar's old maximum; Resplit updates
    // the other bar and the layout but not this one.
    target->SetValues(record);
    if (m_text != nullptr) RefreshText();
}

bool SplitVitalBar::IsKind(std::uint32_t kind) const
{
    return (m_first != nullptr && m_first->IsKind(kind)) || (m_second != nullptr && m_second->IsKind(kind));
}

bool SplitVitalBar::IsTextShown() const
{
    return m_text != nullptr && m_textShown;
}

void SplitVitalBar::ToggleText()
{
    if (m_text == nullptr) return;
    if (m_textShown) {
        m_textShown = false;
        m_text->SetVisible(false);
    } else {
        ShowText();
    }
}

void SplitVitalBar::Reset()
{
    // Ends the suppression and brings the text back if it was wanted, so a ShowText made while
    // suppressed takes effect here.
    m_textSuppressed = false;
    if (m_text != nullptr) m_text->SetVisible(m_textShown);
    if (m_first != nullptr) m_first->Reset();
    if (m_second != nullptr) m_second->Reset();
}

bool SplitVitalBar::OwnsElement(const UIElement* element) const
{
    if (element == nullptr) return false;
    // The container counts as owned too, so an element that is neither bar's but is the container
    // itself still matches.
    return (m_first != nullptr && m_first->OwnsElement(element)) ||
           (m_second != nullptr && m_second->OwnsElement(element)) || element == m_container;
}

const VitalBar& SplitVitalBar::Chosen() const
{
    // Both bars must exist; the callers test that first.
    return m_first->IsKind(0) ? *m_second : *m_first;
}

float SplitVitalBar::GetFill() const
{
    if (m_first == nullptr || m_second == nullptr) return 0.0f;
    const float sum = m_second->Maximum() + m_first->Maximum();
    // Two empty maxima have no fill to show rather than a division by zero.
    if (sum == 0.0f) return 0.0f;
    // For example, a chosen bar at 50 with maxima of 300 and 100 gives 50 / 400 = 0.125, its share
    // of the whole container and not of its own span.
    return Chosen().Current() / sum;
}

void SplitVitalBar::SetTextSuppressed(bool suppressed)
{
    m_textSuppressed = suppressed;
    // Lifting the suppression doesn't show the text by itself; the next RefreshText, ShowText or
    // Reset does, if m_textShown is set.
    if (suppressed && m_text != nullptr) m_text->SetVisible(false);
}

void SplitVitalBar::Split(float firstSize, float secondSize)
{
    if (m_first == nullptr || m_second == nullptr) return;
    const std::int32_t width = m_container != nullptr ? m_container->GetWidth() : 0;
    std::int32_t split = 0;
    // With both sizes near 0 the division is skipped and split stays 0, which gives the whole
    // width to the second bar. Otherwise a width of 200 with sizes 300 and 100 gives split 150, so
    // the second bar starts at 150 and is 50 wide.
    if (m_container != nullptr && std::fabs(firstSize + secondSize) > VitalBar::kTolerance)
        split = static_cast<std::int32_t>(static_cast<float>(width) * firstSize / (firstSize + secondSize));
    m_first->SetSpan(0, split);
    // The second bar takes the remainder instead of a rounded share of its own, so the two spans
    // add up to the width exactly.
    m_second->SetSpan(split, width - split);
}

void SplitVitalBar::Resplit(VitalBar* target, const ScriptEntityPoint& record)
{
    if (target != m_first.get() && target != m_second.get()) return;
    const VitalValues values = VitalValues::From(record);
    const float a = values.maximum;
    // The record carries the total of both maxima, so the other bar's maximum is what is left. A
    // record for the second bar with maximum 100 and total 400 leaves b = 300; the first bar is
    // set to 300 of 300 and the call is Split(300, 100).
    float b = values.total - a;
    // Written as a negation so that NaN becomes 0 as well as a negative rest.
    if (!(b >= 0.0f)) b = 0.0f;
    VitalBar& other = target == m_second.get() ? *m_first : *m_second;
    ScriptEntityPoint rest = MakeVitalRecord(other.Kind(), b, b);
    other.SetValues(rest);
    if (target == m_second.get()) Split(b, a);
    else Split(a, b);
}

void SplitVitalBar::RefreshText()
{
    if (m_text == nullptr || m_textSuppressed || GetLocalPlayerEntity() == nullptr || m_first == nullptr ||
        m_second == nullptr)
        return;
    StringInfo text;
    SetVitalText(*m_text, text, Chosen().FormatText(text));
    if (!m_text->IsVisible() && IsTextShown()) m_text->SetVisible(true);
}

void SplitVitalBar::ShowText()
{
    // The wish is stored before the suppression is tested, so it isn't lost while the text is held
    // back.
    m_textShown = true;
    if (m_textSuppressed) return;
    RefreshText();
    if (m_text != nullptr) m_text->SetVisible(true);
}

void SplitVitalBar::ApplyTextSetting()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    if (player == nullptr || m_text == nullptr ||
        !EntityProperties::Inq(player, VitalBar::kTextSettingProperty, value))
        return;
    std::uint32_t setting = 0;
    // A player without the setting leaves the text as it is (the return above), while a setting
    // that can't be read as an enum shows it.
    if (value.GetEnum(setting) && setting == VitalBar::kNoText) {
        m_textShown = false;
        m_text->SetVisible(false);
    } else {
        ShowText();
    }
}

void SplitVitalBar::AttachToPlayer(WorldEntity* player)
{
    if (player == nullptr) return;
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_100000B8, this);
    ApplyTextSetting();
}

void SplitVitalBar::RecvNotice_100000B8(Entity*)
{
    if (GetLocalPlayerEntity() != nullptr) ApplyTextSetting();
}

void SplitVitalBar::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
}
