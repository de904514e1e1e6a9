// The credits screen (0x10000006): scrolls the credits text (the entries "ID_Credits1",
// "ID_Credits2", ... of one string table, up to the first missing one) up through its panel over
// a time that follows the text's length, shows the layout's pictures in turn at their positions
// (pulled back onto the screen), and plays the music list's tracks one after another. Any input
// command or the end of the scroll shows the end dialog and asks for the character screen. An
// empty music list plays nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/frontend/FrontEndScreen.h"

class UIElement_Text;

// The input manager, the clock, the render device, the pictures, the sound manager and the
// dialogs as the credits reach them.
class CreditsPorts {
public:
    virtual ~CreditsPorts() = default;
    // Left Control and left Alt held without left Shift.
    virtual bool AlternativeVariant() { return false; }
    virtual double Now() = 0;
    virtual bool GetScreenSize(std::int32_t& width, std::int32_t& height) = 0;
    // Gives the element the picture and answers its size.
    virtual bool ShowPicture(UIElement& element, DID picture, std::int32_t& width, std::int32_t& height) = 0;
    virtual bool HasSound() = 0;
    virtual bool IsPlaying(std::uint32_t handle) = 0;
    // The handle of the started track (0 when it did not start).
    virtual std::uint32_t PlayTrack(DID track) = 0;
    virtual void StopTrack(std::uint32_t handle, float fade) = 0;
    virtual std::uint32_t ShowEndDialog() = 0;
    virtual void CloseDialog(std::uint32_t request) = 0;
};

class CreditsScreen final : public FrontEndScreen {
public:
    static constexpr std::uint32_t kScreen = 0x10000006, kLayoutKey = 0x10000023, kNextScreen = 0x10000005;
    static constexpr UIElementID kBackground = 0x10000F83, kPicture[2] = {0x10000DBF, 0x10000DC0},
                                 kPanel[2] = {0x10000DBC, 0x10000DBE};
    static constexpr std::uint32_t kBackgroundState[2] = {0x10000238, 0x10000239};
    static constexpr PropertyID kTextIdProperty = 0x100011C5, kTableProperty = 0x100009A7,
                                kPageSecondsProperty = 0x100010F2, kPicturesProperty = 0x100005FE,
                                kPositionsProperty = 0x100005FD, kMusicProperty = 0x10000FFF, kXProperty = 0x100010F1,
                                kYProperty = 0x100011C4;
    static constexpr std::uint32_t kShowingState = 0x10000103, kInputKind = 6, kTickKind = 7;

    explicit CreditsScreen(CreditsPorts& ports);
    ~CreditsScreen() override;

    static UIMainFramework* Create();
    static void SetProgramPorts(CreditsPorts* ports);
    // What SetProgramPorts installed (null: the built-in ports without a program).
    static CreditsPorts* GetProgramPorts();

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void Finish();

    // (T + P) × S / (P + T / k): k is the number of credit entries plus one.
    static float ScrollDuration(float textHeight, float panelHeight, float pageSeconds, std::uint32_t k);
    // The picture's place on a screen of sw × sh from its 1024 × 768 reference position, pulled
    // back so the whole picture stays visible (at 0 when it is larger than the screen).
    static void PlacePicture(std::int32_t xValue, std::int32_t yValue, std::int32_t sw, std::int32_t sh, std::int32_t w,
                             std::int32_t h, std::int32_t& x, std::int32_t& y);
    // The index of the next track, none for an empty list.
    static std::optional<std::uint32_t> NextTrack(std::uint32_t started, std::uint32_t count);

    float GetDuration() const { return m_duration; }
    std::uint32_t GetTracksStarted() const { return m_tracksStarted; }

private:
    void Start();
    void Tick();
    void ShowNextPicture();
    void StartMusicIfIdle();
    void Scroll();

    CreditsPorts& m_ports;
    std::uint32_t m_endDialog = 0;
    std::uint32_t m_tracksStarted = 0;
    std::uint32_t m_pictureIndex = 0, m_xIndex = 0, m_yIndex = 0;
    PropertyValue m_pictures, m_positions, m_music;
    std::uint32_t m_pictureCount = 0, m_positionCount = 0, m_musicCount = 0;
    float m_duration = 0.0f;
    double m_endTime = -1.0;
    UIElement* m_background = nullptr;
    UIElement* m_picture = nullptr;
    UIElement* m_panel = nullptr;
    UIElement_Text* m_text = nullptr;
    bool m_finished = false;
};
