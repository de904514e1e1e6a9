/*
 * Copies effect records into one effect, field by field, and fires an event for a field whose new
 * value differs from the kept one. The fields start at their defaults, so the first record fires
 * events just for values that differ from those.
 */
#include "plugin/bindings/gameplay/skills/EffectNative.h"

#include <cmath>

namespace {

// A NaN, new or kept, counts as a change.
bool TimeDiffers(double a, double b)
{
    return std::isnan(a) || std::isnan(b) || a != b;
}

} // namespace

bool EffectNative::Update(const GameplayEffectRecord& record)
{
    // m_bound, not m_id, tells whether a record was taken: m_id starts at 0, so without the flag a
    // first record with id 5 would be turned away. A mismatch leaves before any field is touched.
    if (m_bound && record.id != m_id) return false;
    m_bound = true;
    m_id = record.id;
    static const RefString kName("NameChanged"), kDescription("DescriptionChanged"), kIcon("IconChanged"),
        kCurable("IsCurableChanged"), kDebuff("IsDebuffChanged"), kStart("StartTimeChanged"),
        kDuration("DurationChanged"), kCategory("CategoryChanged"), kDispellable("IsDispellableChanged");
    // Each value is stored before its event, so a handler that reads back sees the new one.
    if (!m_name.Equals(record.name, false)) {
        m_name = record.name;
        FireEvent(kName);
    }
    if (!m_description.Equals(record.description, false)) {
        m_description = record.description;
        FireEvent(kDescription);
    }
    if (m_icon != record.icon) {
        m_icon = record.icon;
        FireEvent(kIcon);
    }
    if (m_curable != record.curable) {
        m_curable = record.curable;
        FireEvent(kCurable);
    }
    if (m_debuff != record.debuff) {
        m_debuff = record.debuff;
        FireEvent(kDebuff);
    }
    if (TimeDiffers(m_startTime, record.startTime)) {
        m_startTime = record.startTime;
        FireEvent(kStart);
    }
    if (TimeDiffers(m_duration, record.duration)) {
        m_duration = record.duration;
        FireEvent(kDuration);
    }
    if (m_category != record.category) {
        m_category = record.category;
        FireEvent(kCategory);
    }
    if (m_dispellable != record.dispellable) {
        m_dispellable = record.dispellable;
        FireEvent(kDispellable);
    }
    // Stored without an event and after the others, so a handler called above still reads the old
    // second word.
    m_second = record.second;
    return true;
}
