/*
 * Runs the life of one owner's floating texts as labels that move from a waiting list to an active
 * list and then to a pool. Push takes a label from the pool or builds one around an element from
 * the host, fills it in and queues it hidden. Update, which does nothing before Init, ages and
 * places the active labels and at its end admits at most one waiting label. Text age runs on the
 * game time, the damped rise speed on the frame time. The spread slots only point at labels; the
 * three lists own them.
 */
#include "game/client/ui/overhead/FloatingTextStack.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/string/RefString.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/overhead/OverheadPlacement.h"

namespace {

// Offsets of the spread slots, in units of the settings' spread offsets.
constexpr float kSpreadSlotX[FloatingTextStack::kSpreadSlots] = {0.0f, -1.0f, 1.0f, -1.0f, 1.0f, 0.0f};
// Slots 0 to 2 lie side by side, slots 3 to 5 one step higher: with spread offsets of 40 and 20,
// slot 3 is 40 to the left and 20 up.
constexpr float kSpreadSlotY[FloatingTextStack::kSpreadSlots] = {0.0f, 0.0f, 0.0f, -1.0f, -1.0f, -1.0f};
// Fractions of a text's duration. The cap lies above the hide mark, so a capped time still ends
// the text.
constexpr double kHideAt = 1.05, kLatestT = 1.1;

UIElement_Text* TextElementOf(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

} // namespace

FloatingTextStack::FloatingTextStack(OverheadDisplayServices& services, UIMessageHandlerBase* host)
    : m_services(services), m_host(host)
{
}

FloatingTextStack::~FloatingTextStack()
{
    Clear();
}

// The settings are kept by pointer, not copied, so they must outlive the stack.
bool FloatingTextStack::Init(InstanceID owner, const OverheadSettings* settings)
{
    if (owner == kInvalidEntityInstanceID || settings == nullptr) return false;
    m_owner = owner;
    m_settings = settings;
    m_rise.SetImmediate(settings->riseSpeed, m_services.FrameTime());
    return true;
}

void FloatingTextStack::Release(FloatingTextLabel* label)
{
    if (label->element != nullptr && m_host != nullptr) m_host->DestroyElement(label->element);
    delete label;
}

void FloatingTextStack::Clear()
{
    // A label sits in one list at a time, so none is freed twice. The slots point at the same
    // labels and must be emptied with them.
    for (std::vector<FloatingTextLabel*>* list : {&m_active, &m_pending, &m_pool}) {
        for (FloatingTextLabel* label : *list) Release(label);
        list->clear();
    }
    m_slots.fill(nullptr);
}

bool FloatingTextStack::Push(const OverheadText& text, float heightAbove)
{
    if (m_settings == nullptr || m_pending.size() >= kMaxPending) return false;
    FloatingTextLabel* label = nullptr;
    if (!m_pool.empty()) {
        // A pooled label still carries its last text, offsets and times, which is why the steps
        // below write them afresh.
        label = m_pool.back();
        m_pool.pop_back();
        if (label->element == nullptr) {
            delete label;
            return false;
        }
    } else {
        UIElement* element = m_host != nullptr ? m_host->CreateElementFromMappedLayout(kLayout, kTextId) : nullptr;
        if (element == nullptr) return false;
        label = new FloatingTextLabel();
        label->AttachElement(element);
    }
    UIElement_Text* element = TextElementOf(label->element);
    if (element == nullptr) {
        Release(label);
        return false;
    }
    // Texts of other players and of the server: literal, never markup.
    element->SetLiteralText(RefWString(text.text.c_str()));
    element->SetColour(text.colour, true);
    element->SetVisible(false);
    label->offsetX = 0.0f;
    // Up is negative: a plate 30 pixels high gives -30.
    label->offsetY = -heightAbove;
    label->scale = text.scale;
    // A negative size becomes 0 first, since the cast to unsigned would turn it into a huge one.
    label->width = static_cast<std::uint32_t>(std::max(element->GetWidth(), 0));
    label->height = static_cast<std::uint32_t>(std::max(element->GetHeight(), 0));
    // Zero means "not begun". Update stamps the time when the label is first active, so waiting in
    // the queue costs none of its duration.
    label->startTime = 0.0;
    label->duration = text.duration;
    label->SetEntity(m_owner);
    label->ClearHistory();
    label->spread = text.spread;
    if (m_owner != m_services.LocalPlayer() && text.spread) {
        element->SetState(kSpreadState);
        std::size_t slot = 0;
        while (slot < kSpreadSlots && m_slots[slot] != nullptr) ++slot;
        // With all six slots taken, a further text shares slot 0 and takes over its entry. The
        // earlier text then finds no slot of its own to free when it ends.
        if (slot == kSpreadSlots) slot = 0;
        label->offsetX += kSpreadSlotX[slot] * static_cast<float>(m_settings->spreadOffsetX);
        label->offsetY += kSpreadSlotY[slot] * static_cast<float>(m_settings->spreadOffsetY);
        m_slots[slot] = label;
    } else {
        element->SetState(0);
    }
    m_pending.push_back(label);
    return true;
}

void FloatingTextStack::Update()
{
    if (m_owner == kInvalidEntityInstanceID || m_settings == nullptr) return;
    // The owner is looked up each frame: one that went away takes its texts with it.
    if (!m_services.IsLive(m_owner)) {
        Clear();
        m_orphaned = true;
        return;
    }
    const OverheadSettings& settings = *m_settings;
    OverheadScene& scene = m_services.Scene();
    float distanceFactor = 1.0f, fadeAlpha = 1.0f;
    bool faded = true;
    if (settings.distanceFade) faded = ViewerFade::Instance().Get(scene, m_owner, distanceFactor, fadeAlpha);
    const double frame = m_services.FrameTime();
    const double now = m_services.GameTime();
    const float speed = m_rise.ValueAt(frame);
    const InstanceID player = m_services.LocalPlayer();
    // The smallest rise among the ordinary texts still running. Spread texts do not count, so with
    // only those active it stays at FLT_MAX and the next text enters at once.
    float lowest = FLT_MAX;
    for (auto it = m_active.begin(); it != m_active.end();) {
        FloatingTextLabel* label = *it;
        UIElement* element = label->element;
        if (label->entity == kInvalidEntityInstanceID || element == nullptr) {
            ++it;
            continue;
        }
        if (label->startTime == 0.0) label->startTime = now;
        // A duration that is not a positive finite number ends the text at once (it would
        // otherwise never end, or end as NaN).
        const bool timed = std::isfinite(label->duration) && label->duration > 0.0f;
        const double t = timed ? std::clamp((now - label->startTime) / label->duration, 0.0, kLatestT) : kLatestT;
        const bool spread = label->spread && label->entity != player;
        if (t >= 1.0) {
            if (UIElement_Text* text = TextElementOf(element)) text->ResetContent();
            if (t >= kHideAt) {
                element->SetVisible(false);
                if (spread)
                    for (FloatingTextLabel*& slot : m_slots)
                        if (slot == label) slot = nullptr;
                m_pool.push_back(label);
                // erase returns the following position, so the loop goes on without a step.
                it = m_active.erase(it);
                continue;
            }
            ++it;
            continue;
        }
        ++it;
        if (!m_services.HasVisual(label->entity) || !m_services.PhysicsFlag(label->entity) || !faded) {
            element->SetVisible(false);
            continue;
        }
        const float tf = static_cast<float>(t);
        float a = label->scale;
        if (spread) {
            // Spread texts start at popInScale times their scale and settle to it: with popInScale
            // 2 and a fraction of 0.2, the factor at t = 0.1 is 1.5. The test for a positive
            // fraction also guards the division.
            if (tf < settings.popInTimeFraction && settings.popInTimeFraction > 0.0f)
                a = ((settings.popInScale - 1.0f) * (settings.popInTimeFraction - tf) / settings.popInTimeFraction + 1.0f) *
                    a;
        } else if (tf < 0.5f) {
            // Other texts go from size 1 to their own scale over the first half: with scale 1.5, t
            // = 0.25 gives 1.25.
            a = tf * 2.0f * (a - 1.0f) + 1.0f;
        }
        // The whole age is multiplied by the current speed: at speed 40, a text 0.5 s old has
        // risen 20.
        const float rise =
            speed * static_cast<float>(now - label->startTime) * (spread ? settings.spreadRiseFactor : 1.0f);
        if (!spread) lowest = std::min(lowest, rise);
        OverheadLabelSize size;
        size.offsetX = label->offsetX;
        size.offsetY = label->offsetY - rise * distanceFactor;
        size.width = static_cast<float>(label->width) * a;
        size.height = static_cast<float>(label->height) * a;
        size.nearScale = settings.nameplateScaleNear;
        size.farScale = settings.nameplateScaleFar;
        OverheadProjection at;
        if (!ProjectOverheadLabel(scene, *label, label->entity, label->anchorMode, true, size, settings, at)) {
            element->SetVisible(false);
            continue;
        }
        element->SetVisible(true);
        element->SetDrawOrder(label->baseDrawOrder + static_cast<std::int32_t>(at.cameraDistance));
        element->SetPosition(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
        element->SetSize(static_cast<std::int32_t>(at.width), static_cast<std::int32_t>(at.height));
        GiveSurfaceDepth(*element, !m_services.OverheadsOnTop(), at.depth);
        // Full until half time, then falling evenly to 0: t = 0.75 gives 0.5.
        float alpha = tf > 0.5f ? 1.0f - (tf - 0.5f) * 2.0f : 1.0f;
        alpha *= fadeAlpha;
        element->SetFloatProperty(uiprop::kOpacity, std::clamp(alpha, 0.0f, 1.0f));
    }
    // More texts waiting make the stack rise faster, up to twice as fast with ten or more.
    const std::size_t waiting = m_active.size() + m_pending.size();
    float target = settings.riseSpeed;
    // Active and pending texts both count: 2 leave the speed alone, 3 give 1.3 times, 5 give 1.5
    // times.
    if (waiting > 2) target = settings.riseSpeed * (1.0f + std::clamp(static_cast<float>(waiting) / 10.0f, 0.0f, 1.0f));
    m_rise.SetTarget(target, frame);
    if (m_pending.empty()) return;
    FloatingTextLabel* next = m_pending.front();
    if (next->element == nullptr || !m_services.IsLive(next->entity)) return;
    const float height = static_cast<float>(next->height);
    // The next text enters once the lowest has risen more than height * (1 - gapFactor): with
    // height 20 and a factor of 0.25, more than 15.
    if (m_active.empty() || height < lowest + height * settings.gapFactor) {
        m_active.push_back(next);
        m_pending.erase(m_pending.begin());
    }
}
