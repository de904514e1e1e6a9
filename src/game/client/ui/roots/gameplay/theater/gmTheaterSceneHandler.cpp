/*
 * Drives a theater scene from loading to its closing notice. A scene's steps are flattened into
 * one list while the objects they need are gathered and, if not resident, preloaded. Playback
 * waits on two independent events, the stage message and the end of the load, and whichever comes
 * last lets Start through. From then on periodic updates compare the clock with the current step's
 * end time and move along the list, while Escape, a finished video or the end of the list closes
 * the scene.
 */
#include "game/client/ui/roots/gameplay/theater/gmTheaterSceneHandler.h"

#include <string>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"

namespace {

constexpr std::uint32_t kCommandUpdates = 6, kPeriodicUpdates = 7;
constexpr std::uint32_t kPictureDrawMode = 2;
constexpr float kSoundFade = 2.0f;

// The string tables a caption's text comes from are objects of the scene like its pictures.
class CaptionTables final : public StringInfoDependencySink {
public:
    explicit CaptionTables(DataIDSet& ids) : m_ids(ids) {}
    void Add(std::uint32_t did, std::uint32_t dataType) override { m_ids.Add(DataID(did, dataType)); }

private:
    DataIDSet& m_ids;
};

void SetSpaceText(UIElement* window)
{
    UIElement* element = window != nullptr ? window->FindDescendant(gmTheaterSceneHandler::kCaption) : nullptr;
    auto* text =
        element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (text != nullptr) text->SetLiteralText(RefWString::FromAnsi(" "));
}

} // namespace

// The service object is bound by reference for the handler's whole life, so it must outlive the
// handler, and a later SetTheaterSceneServices does not reach a handler already built.
gmTheaterSceneHandler::gmTheaterSceneHandler(UIMessageHandlerBase* host, const TheaterSceneDesc& scene)
    : UIMessageHandler(host), m_services(GetTheaterSceneServices())
{
    m_stageWindow = QueryHost(kLayoutKey, kStage);
    m_pictureWindow = QueryHost(kLayoutKey, kPicture);
    m_secondWindow = QueryHost(kLayoutKey, kPicture);
    m_progressWindow = QueryHost(kLayoutKey, kProgress);
    m_currentPictureWindow = m_pictureWindow;
    if (m_secondWindow != nullptr) {
        SetSpaceText(m_secondWindow);
        m_secondWindow->SetState(kSecondWindowState);
    }
    if (m_progressWindow != nullptr && m_progressWindow->IsA(kProgressClass) != nullptr)
        m_services.SetLoadingProgress(m_progressWindow);
    RequestUpdates(kCommandUpdates, true);
    // m_waitingForStage is still true here, so even a scene whose objects are all resident does
    // not begin playing yet; the stage message starts it.
    LoadScene(scene);
    ECM_Game15::SendNotice_10000108(false);
    SetState(true);
}

gmTheaterSceneHandler::~gmTheaterSceneHandler()
{
    *m_alive = false;
    ECM_Game15::SendNotice_10000108(true);
    RequestUpdates(kCommandUpdates, false);
    if (m_progressWindow != nullptr && m_progressWindow->IsA(kProgressClass) != nullptr)
        m_services.SetLoadingProgress(nullptr);
    Finish();
    for (UIElement** window : {&m_progressWindow, &m_pictureWindow, &m_secondWindow, &m_stageWindow})
        if (*window != nullptr) NotifyHost(*window);
    // A request left open could call OnPreloadDone on a destroyed object.
    if (m_preloadRequest != TheaterSceneServices::kNoPreload) m_services.CancelPreload(m_preloadRequest);
}

void gmTheaterSceneHandler::RequestUpdates(std::uint32_t kind, bool on)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    if (on)
        manager->AddUpdateRequest(this, kind);
    else
        manager->RemoveUpdateRequest(this, kind);
}

// The description is loaded into a local first, so a DataID without a description leaves the held
// steps as they are.
void gmTheaterSceneHandler::Restart(DID scene)
{
    TheaterSceneDesc desc;
    if (m_running || !m_services.LoadSceneDescription(scene, desc)) return;
    RestartWith(desc);
}

// Only m_running blocks a restart: a scene still waiting for the stage or its objects is replaced.
// m_waitingForStage is not set again, so once the stage has come up the new scene plays as soon as
// its objects are there.
void gmTheaterSceneHandler::RestartWith(const TheaterSceneDesc& scene)
{
    if (m_running) return;
    m_steps.clear();
    m_nextStep = 0;
    RequestUpdates(kCommandUpdates, true);
    LoadScene(scene);
    SetState(true);
}

void gmTheaterSceneHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // The windows are shown or hidden as a set: if one of the four was not found, the others keep
    // their visibility.
    if (m_stageWindow == nullptr || m_pictureWindow == nullptr || m_secondWindow == nullptr ||
        m_progressWindow == nullptr)
        return;
    for (UIElement* window : {m_stageWindow, m_pictureWindow, m_secondWindow, m_progressWindow})
        window->SetVisible(shown);
}

int gmTheaterSceneHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kStageUpMessage && message.targetId == kStage) {
        m_waitingForStage = false;
        // A scene with nothing left to show ends here, and its end can take this handler down
        // with it (the root lets its theater go once a held cancel finds the scenes done).
        const std::shared_ptr<bool> alive = m_alive;
        Start();
        if (!*alive) return kUIHandledStop;
    } else if (message.type == kMediaFinishedMessage && message.targetId == kMedia) {
        // The end of a video ends the whole scene, whatever steps follow it in the list.
        Finish();
        return kUIHandledStop;
    }
    return UIMessageHandler::HandleMessage(message);
}

// An end time of 0 marks a step without a time limit, which the timer leaves alone. Escape before
// playback begins does nothing, since Finish returns when no scene runs.
void gmTheaterSceneHandler::Update(std::uint32_t kind, std::uintptr_t value)
{
    if (kind == kCommandUpdates && value == kEscape)
        Finish();
    else if (kind == kPeriodicUpdates && m_stepEndTime > 0.0 && m_services.Now() >= m_stepEndTime)
        AdvanceStep();
}

void gmTheaterSceneHandler::OnPreloadDone()
{
    m_loadPending = false;
    Start();
}

// Steps are appended, so m_steps must be empty beforehand; sequences of 2 and 3 steps become
// entries 0 to 4, and the borders between sequences are lost. A step's mediaRecord is not among
// the objects waited for.
void gmTheaterSceneHandler::LoadScene(const TheaterSceneDesc& scene)
{
    // A further scene replaces the objects the handler still waited for.
    if (m_preloadRequest != TheaterSceneServices::kNoPreload) {
        m_services.CancelPreload(m_preloadRequest);
        m_preloadRequest = TheaterSceneServices::kNoPreload;
    }
    DataIDSet ids(32);
    CaptionTables captions(ids);
    for (const auto& sequence : scene.sequences)
        for (const TheaterStep& step : sequence) {
            if (step.picture != InvalidDID) ids.Add(step.picture);
            if (step.sound != InvalidDID) ids.Add(step.sound);
            step.caption.GatherDependencies(captions);
            m_steps.push_back(step);
        }
    if (m_services.AllResident(ids)) {
        m_loadPending = false;
        Start();
        return;
    }
    m_loadPending = true;
    const std::uint32_t request = m_services.RequestPreload(ids, *this);
    // Nothing can load the objects: waiting would hold the scene, and portal space with it, for
    // ever, so it plays with what there is.
    if (request == TheaterSceneServices::kNoPreload)
        OnPreloadDone();
    else
        m_preloadRequest = request;
}

void gmTheaterSceneHandler::Start()
{
    if (m_loadPending || m_waitingForStage) return;
    SetSpaceText(m_pictureWindow);
    m_running = true;
    RequestUpdates(kPeriodicUpdates, true);
    // The request has already reported by now; forgetting its number keeps the destructor or a
    // later LoadScene from cancelling it again.
    if (m_preloadRequest != TheaterSceneServices::kNoPreload) {
        m_services.CancelPreload(m_preloadRequest);
        m_preloadRequest = TheaterSceneServices::kNoPreload;
    }
    AdvanceStep();
}

void gmTheaterSceneHandler::AdvanceStep()
{
    if (m_nextStep >= m_steps.size()) {
        Finish();
        return;
    }
    const TheaterStep& step = m_steps[m_nextStep];
    if (m_currentPictureWindow == nullptr) return;
    // -1 becomes 0, so such a step is over at the next periodic update: begun at 100.0 it ends at
    // 100.0, while a duration of 2.5 would end it at 102.5.
    const float duration = step.duration == -1.0f ? 0.0f : step.duration;
    if ((step.flags & TheaterStep::kHasMedia) != 0) {
        std::string path;
        UIElement* media = m_currentPictureWindow->FindDescendant(kMedia);
        if (media != nullptr && m_services.ReadMediaPath(step.mediaRecord, path))
            m_services.SetMediaSource(*media, path);
        m_stepEndTime = 0.0;
    } else {
        UIElement* image = m_currentPictureWindow->FindDescendant(kImage);
        // An animated step takes precedence over a picture: with both set, only the element's
        // state changes and the picture is not applied.
        if (step.hasAnimation) {
            if (image != nullptr) image->SetState(kAnimationState);
        } else if ((step.flags & TheaterStep::kHasPicture) != 0 && image != nullptr) {
            image->SetImageSource(step.picture, kPictureDrawMode);
        }
        m_stepEndTime = m_services.Now() + duration;
    }
    // Without a sound manager the step goes on silently: waiting for one would hold the scene,
    // and with it portal space, for ever.
    if ((step.flags & TheaterStep::kHasSound) != 0 && m_services.HasSoundManager()) {
        // Between steps, an earlier sound is faded only when a new one replaces it, so a step
        // without sound lets it play on.
        StopPlayingSound();
        m_soundId = step.sound;
        m_soundHandle = m_services.PlaySound(step.sound);
    }
    if ((step.flags & TheaterStep::kHasCaption) != 0) {
        RefWString text;
        // If no text can be had, the caption keeps what it showed before.
        if (step.caption.GetText(text, false)) {
            UIElement* element = m_currentPictureWindow->FindDescendant(kCaption);
            if (element == nullptr) return;
            if (auto* caption = static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)))
                caption->SetLiteralText(text);
        }
    }
    ++m_nextStep;
}

void gmTheaterSceneHandler::StopPlayingSound()
{
    // Handle 0 stands for nothing playing, so calling this twice stops a sound once.
    if (m_soundHandle != 0) m_services.StopSound(m_soundHandle, kSoundFade);
    m_soundHandle = 0;
    m_soundId = InvalidDID;
}

void gmTheaterSceneHandler::Finish()
{
    if (!m_running) return;
    // Cleared before the rest, so a second call does nothing and a restart made in answer to the
    // notice is accepted.
    m_running = false;
    RequestUpdates(kPeriodicUpdates, false);
    UIElement* image = m_pictureWindow != nullptr ? m_pictureWindow->FindDescendant(kImage) : nullptr;
    UIElement* media = m_pictureWindow != nullptr ? m_pictureWindow->FindDescendant(kMedia) : nullptr;
    if (image != nullptr && media != nullptr && m_secondWindow != nullptr) {
        image->SetState(kFinishedState);
        media->SetState(kFinishedState);
        m_secondWindow->SetState(kFinishedState);
    }
    StopPlayingSound();
    // This must stay last: a receiver may destroy the handler, after which no member can be used.
    ECM_Game15::SendNotice_10000187();
}
