// The per-view fade state machine of scene objects: an object crossing its fade distance
// fades in or out over 1.5 seconds instead of popping.
#include "engine/client/render/scene/SceneObject.h"

#include "engine/client/render/scene/Scene.h"

namespace {

constexpr double kFadeTolerance = 0.0002;

} // namespace

SceneFadeSettings& GetSceneFadeSettings()
{
    static SceneFadeSettings settings;
    return settings;
}

void SceneObject::NotifyNeighbourFade(std::uint32_t viewIndex)
{
    for (std::uint32_t i = neighbours.Count(); i-- > 0;) {
        if (neighbours[i] != nullptr) neighbours[i]->OnNeighbourMoved(viewIndex != 0, *this);
    }
}

void SceneObject::WakeFade(std::uint32_t viewMask)
{
    if (scene != nullptr) viewMask &= scene->fadeViewsKnown;
    fadeViews |= viewMask & 0xFu;
    if (fadeViews == 0 || fadingSlot != kNotFading || scene == nullptr) return;
    fadingSlot = scene->fadingObjects.Count();
    scene->fadingObjects.Add(this);
}

bool SceneObject::StepViewFade(SceneObjectView& view, double now)
{
    const double end = view.fadeStartTime + kFadeSeconds;
    if (view.fadeState == FadeIn) {
        if (now < end) {
            const float t = static_cast<float>((now - view.fadeStartTime) / kFadeSeconds);
            view.fade = view.distanceMode ? view.fade * t : t;
            return false;
        }
        if (!view.distanceMode) view.fade = 1.0f;
        view.fadeState = FadeIdle;
        view.fadeStartTime = 0.0;
        return true;
    }
    if (view.fadeState == FadeOut) {
        if (now < end) {
            const float t = static_cast<float>((now - view.fadeStartTime) / kFadeSeconds);
            view.fade = view.distanceMode ? view.startFade * (1.0f - t) : 1.0f - t;
            return false;
        }
        view.fade = 0.0f;
        view.fadeState = FadeIdle;
        view.fadeStartTime = 0.0;
        view.visible.m_value = false;
    }
    return false;
}

void SceneObject::ReverseViewFade(SceneObjectView& view, double now)
{
    const double elapsed = now - view.fadeStartTime;
    const double remaining = kFadeSeconds - elapsed;
    if (!(elapsed > kFadeTolerance && remaining > kFadeTolerance)) return;
    view.fadeStartTime = now - remaining;
    if (view.fadeState == FadeIn) {
        view.fadeState = FadeOut;
    } else if (view.fadeState == FadeOut) {
        view.fadeState = FadeIn;
    }
}

void SceneObject::UpdateViewFade(float fadeDistance)
{
    const SceneFadeSettings& settings = GetSceneFadeSettings();
    const std::uint32_t viewIndex = GetSceneCullStamps().viewIndex & 3u;
    SceneObjectView& view = views[viewIndex];
    // What the frame draws of the object follows its visibility and fade: a step that moves
    // either moves the scene's stamp.
    struct FadeWatch {
        SceneObject& object;
        SceneObjectView& view;
        const bool visible;
        const float fade;
        const std::uint32_t state;
        ~FadeWatch()
        {
            // The selection reads the visibility only.
            if (view.visible != visible) {
                object.MarkFrameChanged();
            } else if (view.fade != fade || view.fadeState != state) {
                object.MoveSceneStamp();
            }
        }
    } watch{*this, view, view.visible, view.fade, view.fadeState};
    const double now = settings.gameTime;
    const bool fadesOn = !settings.fadesOff;
    const bool outOfRange = ViewDistance(viewIndex) > fadeDistance && fadesOn;

    if (settings.resetAllFades) view.snap = true;
    if (view.snap) {
        view.fadeState = FadeIdle;
        view.fadeStartTime = 0.0;
        view.visible.m_value = !outOfRange;
        view.fade = 1.0f;
        view.snap = false;
        NotifyNeighbourFade(viewIndex);
    } else {
        switch (view.fadeState) {
        case FadeIdle:
            if (outOfRange && view.visible) {
                view.startFade = view.fade;
                view.fadeState = FadeOut;
                view.fadeStartTime = now;
                view.fade = 1.0f;
                NotifyNeighbourFade(viewIndex);
            } else if (!outOfRange && !view.visible) {
                view.startFade = view.fade;
                view.fadeState = FadeIn;
                view.visible.m_value = true;
                view.fadeStartTime = now;
                view.fade = 0.0f;
            }
            break;
        case FadeIn:
            if (outOfRange) ReverseViewFade(view, now);
            break;
        case FadeOut:
            if (!outOfRange) ReverseViewFade(view, now);
            break;
        default:
            break;
        }
        if (view.fadeState != FadeIdle && StepViewFade(view, now)) NotifyNeighbourFade(viewIndex);
    }

    if (view.fadeState == FadeIdle) {
        SetForcedTranslucent(false);
        // Settled where the range puts it, a distance that stays on its side of the fade
        // distance changes nothing (DistanceChangeWakes); a fade that ended on the other side
        // (it came back into range as it faded out) starts again at the next change, as any
        // change wakes it.
        view.fadeThreshold = view.visible != outOfRange
                                 ? (fadesOn ? fadeDistance : std::numeric_limits<float>::infinity())
                                 : std::numeric_limits<float>::quiet_NaN();
        return;
    }
    view.fadeThreshold = std::numeric_limits<float>::quiet_NaN();
    WakeFade(1u << viewIndex);
    if (settings.deviceFadeMode == 0 || settings.deviceFadeMode == 0xFFFFFFu) {
        SetForcedTranslucent(true);
    }
}
