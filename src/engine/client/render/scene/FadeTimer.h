// FadeTimer: the opacity of something that fades in, stays and fades out, either for a fixed
// lifetime or until its owner asks it to go. Times are seconds of the frame clock; times
// below 0.0002 s count as zero. Derived classes (environment overrides) extend it.
#pragma once

class FadeTimer {
public:
    enum State : int { Undecided = 0, FadingIn = 1, Visible = 2, FadingOut = 3, Finished = 4 };

    FadeTimer();
    virtual ~FadeTimer() = default;

    // Persistent timers stay visible until RequestFadeOut; others fade out after
    // fadeIn + visible. A fade-out requested before stays requested.
    void Start(bool persistent, float fadeIn, float visible, float fadeOut);
    // Runs the state machine on the time before this step, then adds dt.
    void Update(double dt);
    void RequestFadeOut();
    bool IsFinished() const;

    float Alpha() const { return m_alpha; }
    // Seconds since the start.
    double Elapsed() const { return m_elapsed; }
    int GetState() const { return m_state; }

private:
    bool m_persistent = true;
    float m_fadeIn = 0.25f;
    float m_visible = 1.0f;
    float m_fadeOut = 0.25f;
    int m_state = FadingIn;
    double m_startTime = 0.0;
    double m_elapsed = 0.0;
    double m_requestTime = 0.0;
    double m_fadeOutElapsed = 0.0;
    float m_alpha = 0.0f;
    bool m_fadeOutRequested = false;
};
