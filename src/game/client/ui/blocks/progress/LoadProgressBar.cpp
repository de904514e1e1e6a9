/*
 * Turns counts of announced and finished work into a fraction and passes it to a meter element.
 * Reset must open each load, since it alone lowers the shown fraction and clears the complete
 * flag. Reports then go through AddWork and AddDone, each of which ends in Update, and Finish pins
 * the value at 1.
 */
#include "game/client/ui/blocks/progress/LoadProgressBar.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

LoadProgressBar* AsBar(UIElement* element)
{
    return element != nullptr ? dynamic_cast<LoadProgressBar*>(element->IsA(LoadProgressBar::kClassId)) : nullptr;
}

} // namespace

LoadProgressBar::LoadProgressBar(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

LoadProgressBar::~LoadProgressBar()
{
    // A root torn down while a load runs must not leave the world manager calling a freed sink.
    if (WorldLoadProgressSinks* sinks = GetWorldLoadProgressSinks()) sinks->Remove(this);
}

void LoadProgressBar::Register(UIElement* element)
{
    LoadProgressBar* bar = AsBar(element);
    WorldLoadProgressSinks* sinks = GetWorldLoadProgressSinks();
    if (bar != nullptr && sinks != nullptr) sinks->Add(bar);
}

void LoadProgressBar::Unregister(UIElement* element)
{
    LoadProgressBar* bar = AsBar(element);
    WorldLoadProgressSinks* sinks = GetWorldLoadProgressSinks();
    if (bar != nullptr && sinks != nullptr) sinks->Remove(bar);
}

// Looked up anew at each use and null when absent; Update still keeps the counters' fraction in
// that case.
UIElement* LoadProgressBar::FindBar() const
{
    UIElement* found = FindDescendant(kBar);
    return found != nullptr ? found->IsA(UIElement_Meter::kClassNumber) : nullptr;
}

void LoadProgressBar::Update()
{
    float value = 1.0f;
    if (!m_complete) {
        if (m_total == 0)
            value = 0.0f;
        else if (m_total < m_done)
            value = 1.0f;
        else
            value = static_cast<float>(m_done) / static_cast<float>(m_total);
    }
    // New work can lower the raw fraction, so the larger value wins: 50 of 100 shows 0.5, and when
    // the total grows to 200 the raw 0.25 is passed over until more than 100 units are done.
    if (m_progress > value) value = m_progress;
    m_progress = value;
    UIElement* bar = FindBar();
    if (bar == nullptr) return;
    if (m_complete) {
        bar->SetBoolProperty(kAnimate, false);
        bar->SetFloatProperty(kValue, value);
    } else {
        bar->SetBoolProperty(kAnimate, true);
        bar->SetFloatProperty(kAnimationTime, kAnimationSeconds);
        bar->SetFloatProperty(kTarget, value);
    }
}

void LoadProgressBar::Finish()
{
    m_complete = true;
    Update();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LoadProgressBar: finished (%.2f)\n",
                     static_cast<double>(m_progress));
}

void LoadProgressBar::Reset()
{
    // Cleared before the closing Update, which would otherwise hold on to the last load's
    // fraction.
    m_progress = 0.0f;
    m_reserve = kInitialEstimate;
    m_total = kInitialEstimate;
    m_done = 0;
    m_complete = false;
    if (UIElement* bar = FindBar()) {
        // Animation goes off first, so the value is set to 0 directly and not through the animated
        // target.
        bar->SetBoolProperty(kAnimate, false);
        bar->SetFloatProperty(kValue, 0.0f);
        bar->SetFloatProperty(kTarget, 0.0f);
    }
    UIElement* found = FindDescendant(kText);
    if (auto* text = found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber))
                                      : nullptr) {
        StringInfo info;
        info.SetTokenAndTable(kTextToken, kTextTable);
        text->SetTextContent(info);
    }
    Update();
}

void LoadProgressBar::AddWork(std::uint32_t units)
{
    if (units == 0) return;
    // The reserve is the part of the initial 100 not yet announced. Announcing 30 leaves total 100
    // and reserve 70; a further 100 uses up those 70 and adds 30, giving total 130 and reserve 0.
    if (m_reserve == 0) {
        m_total += units;
    } else if (units < m_reserve) {
        m_reserve -= units;
    } else {
        m_total += units - m_reserve;
        m_reserve = 0;
    }
    Update();
}

void LoadProgressBar::AddDone(std::uint32_t units)
{
    if (units == 0) return;
    m_done += units;
    Update();
}

void LoadProgressBar::Report(std::uint32_t done, std::uint32_t knownTotal)
{
    // The known total is cumulative while done is an increment. The reserve never exceeds the
    // total, so this cannot wrap; it is 0 after Reset. A smaller known total than before takes
    // nothing away.
    const std::uint32_t announced = m_total - m_reserve;
    // Work goes in before done because the bar cannot fall back. With 50 of 100 done and no
    // reserve, a report of 50 more and a total of 200 gives 0.5; the other order would stick at 1.
    if (knownTotal >= announced) AddWork(knownTotal - announced);
    AddDone(done);
}
