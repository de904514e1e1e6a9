// A run held on the character screen that goes through its controls as a player would, one step
// every two seconds on the frame updates (time for a test world's pictures between them), each
// step logged ("Character screen tour: ..."): the selection page's characters with their race
// and class line, the stage camera turned and zoomed, the pre-game overlay's side panels opened,
// the rename window's checks and a rename the server answers (the character is listed under its
// new name), the delete dialog with a wrong name (nothing is deleted), the choice dialog where
// the account chooses its characters (left open until the tour leaves), the credits button (the
// credits scroll until a key ends them and the character screen comes back), and at last the
// overlay's mode switch asks for the selection screen, whose first slot's enter button plays a
// step later.
// A test world's picture of the screen is taken while the side panels show. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElementObserver.h"

class CharacterScreen;
class CharacterSelectSection;

class CharacterScreenTour final : public UIElementObserver {
public:
    static constexpr std::uint32_t kFrameUpdate = 7;
    static constexpr double kStepSeconds = 2.0;
    enum Step : int { kList = 0, kCamera, kSidePanels, kRename, kRenamed, kDelete, kChoice, kCredits, kCreditsEnd, kLeave, kEnter, kDone };

    CharacterScreenTour();
    ~CharacterScreenTour() override;
    CharacterScreenTour(const CharacterScreenTour&) = delete;
    CharacterScreenTour& operator=(const CharacterScreenTour&) = delete;

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // Runs the next step on the screen shown now; false once the tour is done or the screen gone.
    bool RunStep();
    int GetNextStep() const { return m_next; }

private:
    bool m_listening = false;
    int m_next = kList;
    double m_due = 0.0;
};
