// State actions: the steps of a visual state's script, run one after another on an element
// when it enters the state (play a movie, jump to a step, set images, send a message, fade,
// flip frames, set the cursor, play a sound, switch state, wait).
//
// Each kind is a class; the creator makes an empty action only from the kinds stored data may
// name (1 and 3 to 13), so a kind read from an archive selects nothing else. Execute answers
// 0 (finished), 1 (run again next frame) or 2 (the element's state and list were replaced).
// Time and randomness come through StateActionEnvironment so that tests can fix them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"

class Archive;
class DataIDSet;
class Movie;
class UIElement;
struct IntRect;

// The clock and the uniform generator the actions use.
struct StateActionEnvironment {
    double (*now)() = nullptr;
    float (*randomInRange)(float low, float high) = nullptr;
    // Plays a sound by DataID; null when there is no sound manager.
    void (*playSound)(DID sound) = nullptr;
};
// The environment in force; SetStateActionEnvironment answers the previous one.
const StateActionEnvironment& GetStateActionEnvironment();
StateActionEnvironment SetStateActionEnvironment(const StateActionEnvironment& environment);

class StateAction {
public:
    enum Kind : std::uint32_t {
        kPlayMovie = 1,
        kGotoStep = 3,
        kSetImage = 4,
        kSendMessage = 5,
        kFade = 6,
        kSetHitMask = 7,
        kFlipbook = 8,
        kSetOverlayImage = 9,
        kSetCursor = 10,
        kPlaySound = 11,
        kGotoState = 12,
        kWait = 13,
    };
    enum Result : int { kFinished = 0, kRunAgain = 1, kStateChanged = 2 };

    explicit StateAction(std::uint32_t kind) : m_kind(kind) {}
    virtual ~StateAction() = default;
    StateAction(const StateAction&) = delete;
    StateAction& operator=(const StateAction&) = delete;

    // The kind word, then the kind's fields.
    virtual void Serialize(Archive& archive);
    virtual void CollectDataIDs(DataIDSet& set) const;
    virtual float GetDuration() const { return 0.0f; }
    virtual int Execute(UIElement& element) = 0;
    virtual void CopyFrom(const StateAction& other) = 0;
    virtual bool Equals(const StateAction& other) const = 0;
    virtual int ActionQueryA() const { return 0; }
    virtual int ActionQueryB() const { return 0; }

    std::uint32_t GetKind() const { return m_kind; }

    // An empty action of the kind; null for kinds stored data may not name.
    static StateAction* Create(std::uint32_t kind);
    // A new action of the other's kind with its fields.
    static StateAction* Clone(const StateAction& other);

protected:
    virtual void SerializeFields(Archive& archive) = 0;

private:
    std::uint32_t m_kind;
};

// The client data folder movie file names are looked up in (empty: the working folder).
void SetUIMovieFolder(const RefString& folder);
const RefString& GetUIMovieFolder();
// The folder, a "/" when it is not empty, and the file name, with every "\\" turned to "/".
RefString UIMovieFilePath(const RefString& folder, const RefString& fileName);
// The movie scaled to fill the screen's width or height, whichever it meets first, keeping its
// aspect, and centred on the other axis (inclusive edges).
IntRect FitMovieToScreen(std::uint32_t movieWidth, std::uint32_t movieHeight, std::uint32_t screenWidth,
                         std::uint32_t screenHeight);

// Plays a movie onto the element's surface (or its parent's), one frame whenever the movie
// has one due; the movie it opened stays open until it finishes or the action goes.
class PlayMovieAction final : public StateAction {
public:
    PlayMovieAction() : StateAction(kPlayMovie) {}
    PlayMovieAction(const PlayMovieAction&) = delete;
    PlayMovieAction& operator=(const PlayMovieAction&) = delete;
    ~PlayMovieAction() override;
    void CollectDataIDs(DataIDSet& set) const override;
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    DID movie = InvalidDID;
    RefString fileName;
    bool keepAspect = false;
    std::uint8_t alpha = 1;

protected:
    void SerializeFields(Archive& archive) override;

private:
    bool OpenPlayingMovie();
    Movie* m_playing = nullptr;
};

class GotoStepAction final : public StateAction {
public:
    GotoStepAction() : StateAction(kGotoStep) {}
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    std::int32_t step = 0;
    float probability = 0.0f;

protected:
    void SerializeFields(Archive& archive) override;
};

class SetImageAction final : public StateAction {
public:
    // The version tag that decides whether the file name is stored.
    static constexpr std::uint32_t kVersionTag = 0x4D444449;

    SetImageAction() : StateAction(kSetImage) {}
    void CollectDataIDs(DataIDSet& set) const override;
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    DID image = InvalidDID;
    std::int32_t drawMode = 2;
    RefString fileName;
    std::int32_t reserved = 0;
    RefString reservedText;

protected:
    void SerializeFields(Archive& archive) override;
};

class SendMessageAction final : public StateAction {
public:
    SendMessageAction() : StateAction(kSendMessage) {}
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    std::int32_t messageType = 0;
    float probability = 0.0f;

protected:
    void SerializeFields(Archive& archive) override;
};

class FadeAction final : public StateAction {
public:
    FadeAction() : StateAction(kFade) {}
    float GetDuration() const override { return duration; }
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    float from = 1.0f;
    float to = 0.0f;
    float duration = 0.0f;
    double startTime = -1.0;

protected:
    void SerializeFields(Archive& archive) override;
};

class SetHitMaskAction final : public StateAction {
public:
    SetHitMaskAction() : StateAction(kSetHitMask) {}
    void CollectDataIDs(DataIDSet& set) const override;
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    DID image = InvalidDID;

protected:
    void SerializeFields(Archive& archive) override;
};

class FlipbookAction final : public StateAction {
public:
    FlipbookAction() : StateAction(kFlipbook) {}
    void CollectDataIDs(DataIDSet& set) const override;
    float GetDuration() const override { return duration; }
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    float duration = 0.0f;
    std::int32_t drawMode = 2;
    bool loop = false;
    std::vector<DID> frames;
    double startTime = -1.0;
    std::int32_t currentFrame = -1;

protected:
    void SerializeFields(Archive& archive) override;
};

class SetOverlayImageAction final : public StateAction {
public:
    SetOverlayImageAction() : StateAction(kSetOverlayImage) {}
    void CollectDataIDs(DataIDSet& set) const override;
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    DID image = InvalidDID;
    std::int32_t drawMode = 2;
    std::uint32_t colour = 0; // packed ARGB

protected:
    void SerializeFields(Archive& archive) override;
};

class SetCursorAction final : public StateAction {
public:
    SetCursorAction() : StateAction(kSetCursor) {}
    void CollectDataIDs(DataIDSet& set) const override;
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    DID cursor = InvalidDID;
    std::int32_t hotX = 0;
    std::int32_t hotY = 0;

protected:
    void SerializeFields(Archive& archive) override;
};

class PlaySoundAction final : public StateAction {
public:
    PlaySoundAction() : StateAction(kPlaySound) {}
    void CollectDataIDs(DataIDSet& set) const override;
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    DID sound = InvalidDID;

protected:
    void SerializeFields(Archive& archive) override;
};

class GotoStateAction final : public StateAction {
public:
    GotoStateAction() : StateAction(kGotoState) {}
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    std::int32_t stateId = 0;
    float probability = 1.0f;

protected:
    void SerializeFields(Archive& archive) override;
};

class WaitAction final : public StateAction {
public:
    WaitAction() : StateAction(kWait) {}
    float GetDuration() const override { return maximum; }
    int Execute(UIElement& element) override;
    void CopyFrom(const StateAction& other) override;
    bool Equals(const StateAction& other) const override;

    float minimum = 0.0f;
    float maximum = 0.0f;
    double endTime = -1.0;

protected:
    void SerializeFields(Archive& archive) override;
};
