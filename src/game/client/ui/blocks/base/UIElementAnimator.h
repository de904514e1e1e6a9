// The game UI's element animator: layout data gives an element a set of animations, each a list
// of keyframes that glide the animated element from rectangle to rectangle; one process-wide
// animator advances every playing animation once per frame (the element manager's update kind 7)
// and tells listeners when one ends.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uielement/system/UIElementObserver.h"

class UIElement;
class ElementAnimationSet;

enum : std::uint32_t {
    kAnimationList = 0x10003D54,
    kAnimationID = 0x10003D51,
    kAnimationElement = 0x10003D53,
    kAnimationStartElement = 0x10003D52,
    kAnimationKeyframes = 0x10003D55,
    kKeyframeDuration = 0x10003D57,
    kKeyframeTargetElement = 0x10003D58,
};

struct AnimationRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct AnimationKeyframe {
    double duration = 0;
    AnimationRect target;
};

class ElementAnimationListener {
public:
    virtual ~ElementAnimationListener() = default;
    virtual void OnAnimationEvent(ElementAnimationSet&) {}
    // Called when the set's playing animation reaches its last keyframe.
    virtual void OnAnimationFinished(ElementAnimationSet& set) = 0;
};

struct ElementAnimation {
    std::optional<AnimationRect> start;
    double positionSpeed = 0;
    double sizeSpeed = 0;
    float x = 0, y = 0;
    float width = 0, height = 0;
    UIElement* element = nullptr;
    std::list<AnimationKeyframe> keyframes;
    std::list<AnimationKeyframe>::iterator current;
};

class UIElementAnimator;

class ElementAnimationSet {
public:
    explicit ElementAnimationSet(UIElementAnimator& animator) : m_animator(animator) {}
    // Stops what plays and starts the animation of that id; false when the set has none.
    bool Play(std::uint32_t animationId);
    void Stop();
    void AddCompletionListener(ElementAnimationListener* listener);
    ElementAnimation* FindAnimation(std::uint32_t animationId);
    const ElementAnimation* GetPlaying() const { return m_playing; }
    std::size_t GetAnimationCount() const { return m_animations.size(); }
    std::size_t GetBucketCount() const { return m_animations.bucket_count(); }

private:
    friend class UIElementAnimator;
    // Advances the playing animation; true when it finished.
    bool Advance(double elapsed);

    UIElementAnimator& m_animator;
    std::unique_ptr<std::vector<ElementAnimationListener*>> m_listeners;
    std::unordered_map<std::uint32_t, ElementAnimation> m_animations;
    ElementAnimation* m_playing = nullptr;
};

class UIElementAnimator : public UIElementObserver {
public:
    using Clock = double (*)();
    static constexpr std::uint32_t kUpdateKind = 7;

    UIElementAnimator();
    ~UIElementAnimator() override;

    // The process-wide animator; Create keeps an existing one.
    static UIElementAnimator* Create();
    static void Destroy();
    static UIElementAnimator* Get();
    // Null restores the client's frame time.
    static void SetClock(Clock clock);

    ElementAnimationSet& GetOrCreateSet(UIElement* element);
    ElementAnimationSet* FindSet(UIElement* element);
    void RemoveElement(UIElement* element);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    std::size_t GetSetCount() const { return m_sets.size(); }
    std::size_t GetRunningCount() const { return m_running.size(); }
    bool HoldsUpdateRequest() const { return m_holdsRequest; }
    std::uint64_t GetStepCount() const { return m_steps; }

private:
    friend class ElementAnimationSet;
    void StartRunning(ElementAnimationSet* set);
    void StopRunning(ElementAnimationSet* set);
    void BuildSet(ElementAnimationSet& set, UIElement* owner);

    std::unordered_map<UIElement*, std::unique_ptr<ElementAnimationSet>> m_sets;
    std::list<ElementAnimationSet*> m_running;
    double m_lastTime = 0;
    bool m_holdsRequest = false;
    std::uint64_t m_steps = 0;
};
