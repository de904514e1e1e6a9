// A camera flight of a stage: from the camera's frame when it starts to an end frame, eased
// with a sine, taking longer the farther it moves and the more it turns. It drives the camera
// of the stage it is attached to; the pre-game screens with a stage share it.
#pragma once

#include "engine/shared/geometry/Frame.h"

class CharacterStageView;

class CameraTransition {
public:
    void AttachMarker(CharacterStageView* marker) { m_marker = marker; }
    CharacterStageView* GetMarker() const { return m_marker; }
    // Only with a marker: from its camera frame now, towards `end`.
    void Start(const Frame& end, double now);
    void Update(double now);
    bool IsActive() const { return m_active; }
    float GetProgress() const { return m_progress; }

    // Seconds the flight between the two frames takes.
    static double Duration(const Frame& start, const Frame& end);
    // The eased fraction of a progress in [0, 1].
    static float Ease(float progress);

private:
    Frame m_start;
    double m_lastUpdate = 0.0;
    float m_progress = 0.0f;
    Frame m_end;
    CharacterStageView* m_marker = nullptr;
    bool m_active = false;
};
