// The character screen (0x10000005): the full-screen mode in which the player picks a character,
// makes a new one and enters the world. It shows a stage with the characters and an orbit camera
// around the focused one, a strip of navigation buttons, a message list and the pre-game overlay,
// and one of its three sections at a time: selection (with characters), race and class, naming.
// Going forward moves to the next section; past the last the new character enters the world or
// the selection page comes back with it selected. After 1,800 s without input the exit screen
// takes over. The stage and camera operations are in CharacterScreenStage.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/position/Position.h"
#include "game/client/ui/character/selection/screen/CameraTransition.h"
#include "game/client/ui/character/selection/screen/CharacterCreationRecord.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "game/client/ui/frontend/FrontEndScreen.h"

class CharacterScreenSection;
class GameTooltipManager;
class PregameOverlay;
class PregameOverlayPorts;
class PropertyCollection;
class StringInfo;

class CharacterScreen final : public FrontEndScreen, public ECM_Client, public ECM_Text {
public:
    static constexpr std::uint32_t kScreen = 0x10000005, kLayoutKey = 0x1000002C;
    static constexpr UIElementID kRoot = 0x10000D8E, kSceneView = 0x10000D92, kMessageList = 0x10000D9B,
                                 kMessageLine = 0x10000D9C, kLeaveButton = 0x10000D96, kNextButton = 0x10000D95,
                                 kBackButton = 0x10000D94, kLogoutButton = 0x10000D74, kModeSwitch = 0x10000D90,
                                 kFocusMarker = 0x10000D3C, kZoomInButton = 0x10000D3F, kZoomOutButton = 0x10000D40,
                                 kRotateLeftButton = 0x10000D3D, kRotateRightButton = 0x10000D3E;
    static constexpr std::uint32_t kGameScreen = 0x1000000D, kExitScreen = 0x1000000F, kSelectionScreen = 0x10000010;
    static constexpr std::uint32_t kTable = 0x1000002D, kLogoutCreationToken = 0x0A86A0D5, kLogoutToken = 0x060B80F5;
    static constexpr std::uint32_t kMenuClosedState = 0x100002AC, kOtherScreenState = 0x100002AD,
                                   kIdleState = 0x10000100;
    static constexpr std::uint32_t kActivated = 53, kStateChanged = 27, kButtonUp = 50, kPressed = 41,
                                   kDragMove = 37, kReleased = 14, kWheel = 44;
    static constexpr std::uint32_t kKeyAction = 6, kFrameUpdate = 7, kCancelAction = 145;
    static constexpr double kIdleLimit = 1800.0;
    static constexpr std::int32_t kMusicKey = 10;
    // Dialog properties.
    static constexpr PropertyID kDialogKind = 1303, kMessageText = 751, kModal = 284, kQuestionText = 1138,
                                kErrorText = 0x55F, kAnswer = 0x5A5;
    // The global event's flags that put a text into the message list.
    static constexpr std::uint32_t kMessageFlags = 0x1 | 0x4 | 0x800000;
    // Stage: zoom and rotation.
    static constexpr float kRotateStep = 20.0f, kButtonHalfLife = 0.15f, kWheelStep = 0.15f, kWheelHalfLife = 0.1f,
                           kDragDegreesPerPixel = -0.5f, kZoomEnd = 0.0002f;
    static constexpr std::int32_t kWheelIn = 130, kWheelOut = 16, kSecondaryClick = 51, kPrimaryClick = 86;
    static constexpr std::uint32_t kCameraEntryProperty = 762, kCameraEntry = 0x10000008, kHighlightProperty = 0x100011C8,
                                   kHighlightOff = 2, kHighlightOn = 3;
    static constexpr std::uint8_t kPickMode = 1;

    enum Section : std::int32_t { kSelection = 0, kRaceAndClass = 1, kNaming = 2 };

    explicit CharacterScreen(CharacterScreenPorts& ports);
    ~CharacterScreen() override;
    CharacterScreen(const CharacterScreen&) = delete;
    CharacterScreen& operator=(const CharacterScreen&) = delete;

    static UIMainFramework* Create();

    // The sections are made by a creator the screen calls once, in order (the program's makes the
    // three pages; tests make their own).
    using SectionMaker = std::vector<std::unique_ptr<CharacterScreenSection>> (*)(CharacterScreen& screen);
    static void SetSectionMaker(SectionMaker maker);
    static std::vector<std::unique_ptr<CharacterScreenSection>> MakeStandardSections(CharacterScreen& screen);

    int HandleMessage(UIMessage& message) override;
    void Service(std::uint32_t kind, std::uint32_t argument);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void OnScreenMessage(const StringInfo& text) override { AppendMessage(text); }
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_00000005(std::uint32_t kind, std::uint32_t flags, StringInfo* text) override;
    void OnDialogAnswer(std::uint32_t request, const PropertyCollection& answer);

    void SelectSection(std::int32_t index);
    void Advance();
    void EnterWorldWithCharacter(InstanceID character, bool enterNow);
    void GoBack();
    void ShowMessageDialog(const StringInfo& text);
    void ShowErrorDialog(const StringInfo& text);
    void OpenLeaveCreationDialog();
    void OpenLogoutDialog();
    void AppendMessage(const StringInfo& text);
    void SetNavigationVisible(bool visible);
    void SetNextButtonVisible(bool visible);
    void SetNextButtonText(const StringInfo& text);
    // The sections' screen requests.
    void SwitchTo(std::uint32_t screen) { RequestScreen(screen); }
    // The character the selection page should pick after a creation (null otherwise).
    InstanceID GetCreatedCharacter() const { return m_createdCharacter; }
    // The creation record the creation pages fill, its variant and its count of characters.
    CharacterCreationRecord& GetCreationRecord() { return m_record; }
    std::uint32_t GetCurrentVariant() const { return m_record.variant; }
    std::uint32_t GetCharacterCount() const { return m_record.characterCount; }

    // Stage and camera (CharacterScreenStage.cpp).
    void SetStage(DID stage, std::uint32_t marker);
    void SetFarMarker(std::uint32_t marker);
    DID GetStage() const;
    bool IsOnStage(InstanceID id);
    void SetFocusEntity(InstanceID id);
    void AddStageEntity(InstanceID id, std::uint32_t marker);
    void RemoveStageEntity(InstanceID id);
    void ClearStage();
    void SetHighlightedEntity(InstanceID id);
    void SelectEntity(InstanceID id);
    void StartCameraTransition(float zoomTarget);
    Frame ComputeCameraFrame(float yaw, float zoom);
    void ApplyCamera(float yaw, float zoom);
    void RefreshCameraButtons();
    // The type-50 messages answer 0 and go no further while the 3D view is missing: `stop`.
    int HandleStageMessage(UIMessage& message, bool& stop);
    void UpdateStage();
    void SetYawTarget(float angle);
    void Rotate(float degrees);
    void DragRotate(std::int32_t x);
    void WheelZoom(std::int32_t code);
    // The entities that may be highlighted and clicked; nothing of the screen fills it.
    void AddHoverKey(InstanceID id) { m_hoverKeys.push_back(id); }

    CharacterScreenPorts& Ports() const { return m_ports; }
    UIElement* GetRootElement() const { return m_rootElement; }
    CharacterScreenSection* GetActiveSection() const;
    CharacterScreenSection* GetSection(std::int32_t index) const;
    std::int32_t GetCurrentSection() const { return m_currentSection; }
    std::size_t GetSectionCount() const { return m_sections.size(); }
    PregameOverlay& GetOverlay() { return *m_overlay; }
    std::uint32_t GetMessageDialog() const { return m_messageDialog; }
    std::uint32_t GetLeaveDialog() const { return m_exitCreationDialog; }
    std::uint32_t GetLogoutDialog() const { return m_logoutDialog; }
    // Stage state.
    InstanceID GetFocusEntity() const { return m_focusEntity; }
    InstanceID GetSelectedEntity() const { return m_selectedEntity; }
    InstanceID GetHighlightedEntity() const { return m_highlightedEntity; }
    const std::vector<InstanceID>& GetStageEntities() const { return m_sceneEntities; }
    float GetZoomTarget() const { return m_zoom.target; }
    float GetYawTarget() const { return m_yaw.target; }
    float GetYawHalfLife() const { return m_yaw.halfLife; }
    bool IsTransitionRunning() const { return m_transitionRunning; }
    bool IsDragging() const { return m_dragging; }
    CameraTransition& GetCameraTransition() { return *m_cameraTransition; }

private:
    void CloseDialog(std::uint32_t& request);
    std::uint32_t OpenQuestion(const StringInfo& text);
    UIElement* Child(UIElementID id) const;
    bool StageReady();

    CharacterScreenPorts& m_ports;
    std::unique_ptr<PregameOverlayPorts> m_overlayPorts;
    std::unique_ptr<PregameOverlay> m_overlay;
    // The screen's game tooltips (null: none).
    std::unique_ptr<GameTooltipManager> m_tooltips;
    UIElement* m_rootElement = nullptr;
    // Stage.
    UIElement* m_sceneView = nullptr;
    std::unique_ptr<CameraTransition> m_cameraTransition;
    std::vector<InstanceID> m_sceneEntities;
    bool m_transitionRunning = false;
    InstanceID m_focusEntity = kInvalidEntityInstanceID;
    TimedPosition m_focusPosition;
    DampedFloat m_yaw;
    bool m_dragging = false;
    std::int32_t m_dragStartX = 0;
    float m_dragStartYaw = 0.0f;
    Frame m_nearFrame;
    Position m_farFrame;
    DampedFloat m_zoom;
    std::vector<InstanceID> m_hoverKeys;
    bool m_pickPending = false;
    InstanceID m_selectedEntity = kInvalidEntityInstanceID;
    InstanceID m_highlightedEntity = kInvalidEntityInstanceID;
    // Screen.
    UIElement* m_messageList = nullptr;
    std::vector<std::unique_ptr<CharacterScreenSection>> m_sections;
    std::int32_t m_currentSection = -1;
    std::uint32_t m_exitCreationDialog = 0, m_logoutDialog = 0, m_messageDialog = 0;
    InstanceID m_createdCharacter = kInvalidEntityInstanceID;
    bool m_enterCreatedCharacter = false;
    CharacterCreationRecord m_record;
    double m_idleSince = 0.0;
    double m_nextIdleCheck = 0.0;
};
