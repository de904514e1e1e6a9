/*
 * Moves and resizes UI elements through timed keyframes. The animator keeps one animation set per
 * owner element, built from the owner's list property when first asked for. Playing an animation
 * puts its set on the running list, and the first set there makes the animator request updates
 * from the element manager. Each update advances the running sets by the time since the last one,
 * writes position and size to the elements and calls a set's listeners when its last keyframe is
 * done. The request is given back once nothing runs.
 */
#include "game/client/ui/blocks/base/UIElementAnimator.h"

#include <cmath>
#include <limits>

#include "core/time/Clock.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

namespace {

UIElementAnimator* g_animator = nullptr;
UIElementAnimator::Clock g_animatorClock = nullptr;

// A clock given to SetClock comes first, then the state-action environment's clock, then the
// system time, so animations share the time of state actions where one is provided.
double AnimatorFrameTime()
{
    if (g_animatorClock != nullptr) return g_animatorClock();
    const StateActionEnvironment& environment = GetStateActionEnvironment();
    return environment.now != nullptr ? environment.now() : GetCurrentTimeSeconds();
}

AnimationRect RectOf(const UIElement& element)
{
    const IntRect r = element.GetRect();
    // A layout's extreme corners would overflow the difference in 32 bits.
    return {static_cast<float>(r.left), static_cast<float>(r.top),
            static_cast<float>(std::int64_t{r.right} - r.left + 1), static_cast<float>(std::int64_t{r.bottom} - r.top + 1)};
}

bool GetIdValue(const PropertyCollection& bag, PropertyID id, std::uint32_t& out)
{
    const PropertyValue* value = bag.Find(id);
    if (value == nullptr) return false;
    if (value->GetType() != PropertyType::Enum && value->GetType() != PropertyType::PropertyName) return false;
    return value->GetEnum(out);
}

// The element an animation bag names under its owner; null when the id is absent, 0 or names nothing.
UIElement* NamedElement(UIElement* owner, const PropertyCollection& bag, PropertyID id)
{
    std::uint32_t elementId = 0;
    if (!GetIdValue(bag, id, elementId) || elementId == 0) return nullptr;
    // The search goes through the installed panel services, so how deep it looks below the owner
    // depends on which services are set.
    return GameUIPanelServices::Get().FindChildElement(owner, elementId);
}

float Distance(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

// A keyframe without duration (or a speed that is not finite) reaches its target at the next step.
double Speed(float distance, double duration)
{
    // Written as a negation so that a NaN duration is caught along with zero and negative ones.
    if (!(duration > 0)) return INFINITY;
    const double speed = distance / duration;
    return std::isfinite(speed) ? speed : INFINITY;
}

// Moves (x, y) toward (tx, ty) by speed * elapsed; true once on the target.
bool Approach(float& x, float& y, float tx, float ty, double speed, double elapsed)
{
    const float remaining = Distance(x, y, tx, ty);
    const double step = speed * elapsed;
    // Lands on the target when the step would pass it. The negated comparison also catches NaN,
    // and the small-distance test keeps the division below away from zero. With 10 left at speed
    // 50, an elapsed time of 0.1 gives a step of 5 and covers half the way.
    if (std::isinf(speed) || !(remaining >= step) || remaining < 0.0002f) {
        x = tx;
        y = ty;
        return true;
    }
    const double f = step / remaining;
    x = static_cast<float>(x + (tx - x) * f);
    y = static_cast<float>(y + (ty - y) * f);
    return false;
}

// Position and size get separate speeds so that both take the keyframe's duration: from (0, 0) to
// (30, 40) in 2 seconds is a distance of 50 and a speed of 25. The current keyframe must exist,
// since it is dereferenced unchecked.
void ComputeSpeeds(ElementAnimation& animation)
{
    const AnimationKeyframe& frame = *animation.current;
    const AnimationRect now = animation.element != nullptr ? RectOf(*animation.element) : frame.target;
    animation.positionSpeed = Speed(Distance(now.x, now.y, frame.target.x, frame.target.y), frame.duration);
    animation.sizeSpeed =
        Speed(Distance(now.width, now.height, frame.target.width, frame.target.height), frame.duration);
}

// Positions come from layout data: a value past what an int holds saturates instead of
// converting out of range.
std::int32_t ToInt(float value)
{
    if (!std::isfinite(value)) return 0;
    constexpr float kPastLargest = 2147483648.0f; // 2^31, the first float past INT32_MAX
    if (value >= kPastLargest) return std::numeric_limits<std::int32_t>::max();
    // The lower bound is itself a valid int, so only values below it saturate; the upper one is
    // already one too many.
    if (value < -kPastLargest) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

bool ElementAnimationSet::Play(std::uint32_t animationId)
{
    // Whatever was playing stops before the lookup, so an unknown id still ends the old animation.
    if (m_playing != nullptr) Stop();
    auto it = m_animations.find(animationId);
    if (it == m_animations.end()) return false;
    ElementAnimation& animation = it->second;
    animation.current = animation.keyframes.begin();
    // The start rectangle is applied before the element is measured below, so the speeds are
    // worked out from the start and not from where the element stood.
    if (animation.element != nullptr && animation.start) {
        animation.element->SetPosition(ToInt(animation.start->x), ToInt(animation.start->y));
        animation.element->SetSize(ToInt(animation.start->width), ToInt(animation.start->height));
    }
    if (animation.current != animation.keyframes.end() && animation.element != nullptr) {
        const AnimationRect now = RectOf(*animation.element);
        animation.x = now.x;
        animation.y = now.y;
        animation.width = now.width;
        animation.height = now.height;
        ComputeSpeeds(animation);
    }
    // Points into m_animations, so the entry must stay there while it plays. An animation without
    // keyframes is started too and finishes at the next update.
    m_playing = &animation;
    m_animator.StartRunning(this);
    return true;
}

void ElementAnimationSet::Stop()
{
    if (m_playing == nullptr) return;
    // Stopping early does not call the completion listeners; only reaching the end in
    // OnUpdateRequest does.
    m_playing = nullptr;
    m_animator.StopRunning(this);
}

void ElementAnimationSet::AddCompletionListener(ElementAnimationListener* listener)
{
    if (listener == nullptr) return;
    if (!m_listeners) m_listeners = std::make_unique<std::vector<ElementAnimationListener*>>();
    // Listeners are not owned, and one added twice is called twice.
    m_listeners->push_back(listener);
}

ElementAnimation* ElementAnimationSet::FindAnimation(std::uint32_t animationId)
{
    auto it = m_animations.find(animationId);
    return it != m_animations.end() ? &it->second : nullptr;
}

// Moves the playing animation on by one step and answers true when it has ended. m_playing must
// not be null, which OnUpdateRequest checks before the call.
bool ElementAnimationSet::Advance(double elapsed)
{
    ElementAnimation& a = *m_playing;
    // Without its element an animation moves nothing and ends at its first step.
    if (a.element == nullptr || a.current == a.keyframes.end()) return true;
    const AnimationRect& target = a.current->target;
    const bool placed = Approach(a.x, a.y, target.x, target.y, a.positionSpeed, elapsed);
    // Both calls are made before either result is tested, so size keeps moving while position is
    // still on its way, and the reverse.
    const bool sized = Approach(a.width, a.height, target.width, target.height, a.sizeSpeed, elapsed);
    // The element gets whole numbers while the fractions stay in the animation: at 0.4 per step it
    // shows 0, 0, then 1. Reading the position back from the element would lose slow movement.
    a.element->SetPosition(ToInt(a.x), ToInt(a.y));
    a.element->SetSize(ToInt(a.width), ToInt(a.height));
    if (!placed || !sized) return false;
    if (++a.current == a.keyframes.end()) return true;
    // Speeds for the next keyframe start from the element's present rectangle; time left over from
    // this step is not carried into it.
    ComputeSpeeds(a);
    return false;
}

UIElementAnimator::UIElementAnimator() = default;

UIElementAnimator::~UIElementAnimator()
{
    if (m_holdsRequest)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
    m_holdsRequest = false;
    m_running.clear();
    m_sets.clear();
}

UIElementAnimator* UIElementAnimator::Create()
{
    // Returns the existing animator on later calls, and null if the allocation fails.
    if (g_animator == nullptr) g_animator = new (std::nothrow) UIElementAnimator();
    return g_animator;
}

void UIElementAnimator::Destroy()
{
    delete g_animator;
    g_animator = nullptr;
}

UIElementAnimator* UIElementAnimator::Get()
{
    return g_animator;
}

void UIElementAnimator::SetClock(Clock clock)
{
    g_animatorClock = clock;
}

ElementAnimationSet& UIElementAnimator::GetOrCreateSet(UIElement* element)
{
    auto it = m_sets.find(element);
    if (it != m_sets.end()) return *it->second;
    auto set = std::make_unique<ElementAnimationSet>(*this);
    // The reference is to the heap object, so it stays good after the pointer moves into the map.
    ElementAnimationSet& ref = *set;
    m_sets.emplace(element, std::move(set));
    BuildSet(ref, element);
    return ref;
}

ElementAnimationSet* UIElementAnimator::FindSet(UIElement* element)
{
    auto it = m_sets.find(element);
    return it != m_sets.end() ? it->second.get() : nullptr;
}

void UIElementAnimator::RemoveElement(UIElement* element)
{
    auto it = m_sets.find(element);
    if (it == m_sets.end()) return;
    // Taken out of the map but kept alive in this local, because Stop still uses the set to leave
    // the running list.
    std::unique_ptr<ElementAnimationSet> set = std::move(it->second);
    m_sets.erase(it);
    set->Stop();
}

void UIElementAnimator::BuildSet(ElementAnimationSet& set, UIElement* owner)
{
    set.m_animations.rehash(23);
    PropertyValue list;
    std::uint32_t count = 0;
    if (owner == nullptr || !owner->GetProperty(kAnimationList, list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue bagValue;
        if (!list.GetArrayElement(i, bagValue)) continue;
        const PropertyCollection* bag = bagValue.GetSubCollection();
        std::uint32_t id = 0;
        if (bag == nullptr || !GetIdValue(*bag, kAnimationID, id)) continue;
        // A repeated id reuses the same entry, so its keyframes are added after the earlier ones.
        ElementAnimation& animation = set.m_animations[id];
        UIElement* animated = NamedElement(owner, *bag, kAnimationElement);
        animation.element = animated != nullptr ? animated : owner;
        // Start and target rectangles are copied once, while the set is built; moving those
        // elements later does not change the animation.
        if (UIElement* start = NamedElement(owner, *bag, kAnimationStartElement)) animation.start = RectOf(*start);
        PropertyValue frames;
        std::uint32_t frameCount = 0;
        if (bag->Get(kAnimationKeyframes, frames) && frames.GetType() == PropertyType::Array &&
            frames.GetArraySize(frameCount)) {
            for (std::uint32_t f = 0; f < frameCount; ++f) {
                PropertyValue frameValue;
                if (!frames.GetArrayElement(f, frameValue)) continue;
                const PropertyCollection* frameBag = frameValue.GetSubCollection();
                if (frameBag == nullptr) continue;
                AnimationKeyframe keyframe;
                float duration = 0;
                if (const PropertyValue* d = frameBag->Find(kKeyframeDuration);
                    d != nullptr && d->GetType() == PropertyType::Float && d->GetFloat(duration))
                    keyframe.duration = duration;
                // A target element that names nothing keeps the animated element where it is.
                UIElement* target = NamedElement(owner, *frameBag, kKeyframeTargetElement);
                keyframe.target = RectOf(target != nullptr ? *target : *animation.element);
                animation.keyframes.push_back(keyframe);
            }
        }
        // Set only after the last push_back, so it names the first keyframe, or the end when there
        // are none.
        animation.current = animation.keyframes.begin();
    }
    set.m_animations.rehash(set.m_animations.size());
}

void UIElementAnimator::StartRunning(ElementAnimationSet* set)
{
    if (m_running.empty()) {
        // The time is taken afresh when the list was empty; otherwise the idle period would count
        // as elapsed and the first step would jump.
        m_lastTime = AnimatorFrameTime();
        if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
        m_holdsRequest = true;
    }
    m_running.push_back(set);
}

void UIElementAnimator::StopRunning(ElementAnimationSet* set)
{
    m_running.remove(set);
    if (m_running.empty() && m_holdsRequest) {
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
        m_holdsRequest = false;
    }
}

void UIElementAnimator::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kUpdateKind) return;
    const double now = AnimatorFrameTime();
    const double elapsed = now - m_lastTime;
    // Stored once per update, so all sets advance by the same elapsed time.
    m_lastTime = now;
    ++m_steps;
    for (auto it = m_running.begin(); it != m_running.end();) {
        ElementAnimationSet* set = *it;
        if (set->m_playing == nullptr) {
            it = m_running.erase(it);
            continue;
        }
        if (!set->Advance(elapsed)) {
            ++it;
            continue;
        }
        // Cleared and unlinked before the listeners run, so a listener that calls Play on this set
        // finds nothing playing. The loop below walks a copy of the listener list, which lets a
        // listener add another meanwhile.
        set->m_playing = nullptr;
        it = m_running.erase(it);
        if (set->m_listeners)
            for (ElementAnimationListener* listener : std::vector<ElementAnimationListener*>(*set->m_listeners))
                listener->OnAnimationFinished(*set);
    }
    // Checked after the listeners, since one of them may have started a new animation that still
    // needs the updates.
    if (m_running.empty() && m_holdsRequest) {
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
        m_holdsRequest = false;
    }
}
