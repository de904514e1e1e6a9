// The test world's window of the scripts' two choices (layout key 0x10000095): a frame with its
// title and close button around the record view, the single choice box and the two choices' boxes
// (the scripts give every record two choices, the first available and the second not). The chat line has the
// walking character open it, and the walker's range watch closes it again; "/toggles" opens it on
// the player's own record, where it stays.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/property/PropertyCollection.h"
#include "integration/support/TestWorldServer.h"

namespace testworld {

inline constexpr std::uint32_t kToggleWindowLayoutKey = 0x10000095;
inline constexpr std::uint32_t kToggleWindowLayout = 0x220003A0;

struct ToggleWindowFrame {
    static constexpr std::uint32_t kWindow = 0x100013CC, kTitle = 0x100013CD, kClose = 0x100013D1, kView = 0x100013EE,
                                   kSingle = 0x1000401B;
    static constexpr std::uint32_t kChoices[4] = {0x10004030, 0x10004031, 0x10004032, 0x10004033};
    static constexpr int kX = 640, kY = 440, kWidth = 170, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0285848; // a dark teal, mostly opaque
    static constexpr int kViewX = 10, kViewY = 34, kViewWidth = 150, kViewHeight = 70;
    static constexpr std::uint32_t kViewColour = 0xFFD07030; // an opaque orange
    // The view's count of the record: a holder the scripts show or hide, with the number's text.
    static constexpr std::uint32_t kCountHolder = 0x10004045, kCountText = 0x10004013;
    static constexpr int kCountX = 4, kCountY = 40, kCountWidth = 142, kCountHeight = 24;
    static constexpr int kSingleX = 10, kSingleY = 114, kSingleWidth = 150, kSingleHeight = 26;
    // A record of two choices shows them side by side in the single box's row: the first (its
    // available and its unavailable look, one at a time) in the left half, the second in the right.
    static constexpr int kChoiceWidth = kSingleWidth / 2;
    static constexpr int ChoiceX(std::size_t index) { return kSingleX + (index < 2 ? 0 : kChoiceWidth); }
    static constexpr const char16_t* kChoiceTexts[4] = {u"One", u"One", u"Two", u"Two"};
};

void AddTestWorldScriptPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The controlled entity panel's window (layout key 0x10000101): its frame with the entity's name,
// the close button, the portrait and the list of skill entries. The panel hides it at once and
// shows it only while the player operates an entity: QueueTestWorldOperateStart has the server
// start that. The entries are skill slots (an icon with the use button, cooldown overlay and
// induction bar over it and the skill's name under it) and skill groups (a group button showing
// the group's icon and title, and the group's slots in a popup that stays closed).
inline constexpr std::uint32_t kControlledPanelLayoutKey = 0x10000101;
inline constexpr std::uint32_t kControlledPanelLayout = 0x220003A1;
struct ControlledPanelFrame {
    static constexpr std::uint32_t kPanel = 0x1000375D, kClose = 0x10003763, kName = 0x10003762, kEntries = 0x1000398B,
                                   kPortrait = 0x100039B8;
    static constexpr int kX = 788, kY = 240, kWidth = 220, kHeight = 140;
    static constexpr std::uint32_t kColour = 0xFFB02890; // an opaque magenta
    // The entries' layout elements: a skill slot and a skill group.
    static constexpr std::uint32_t kSkillEntry = 0x10003768, kGroupEntry = 0x1000398C, kSubGroupEntry = 0x1000398D;
    // The group's popup and its list (the test world's own element ids).
    static constexpr std::uint32_t kPopup = 0x7E0C0461, kPopupList = 0x7E0C0462;
    // A cell is wide enough for a six-letter name in the data set's font.
    static constexpr int kEntriesX = 10, kEntriesY = 34, kEntryWidth = 76, kEntryHeight = 64;
    // An entry's icon (or group button) inside its cell; its name or title under it.
    static constexpr int kIconX = 18, kIconY = 0, kIconSize = 40;
    // A running cooldown darkens the icon from below with a translucent black, the dark part
    // shrinking as it runs out, so the icon's colour still shows under it; an induction fills an
    // opaque light grey bar from the left.
    static constexpr std::uint32_t kCooldownColour = 0x90000000, kInductionColour = 0xFFC0C0C0;
    // The portrait sits in the title row, between the name and the close button.
    static constexpr int kPortraitX = 160, kPortraitY = 6, kPortraitSize = 24;
};
// The walker's skills: the first kControlledLoneSkills stand alone beside a group of the others
// (titled kControlledGroupTitle). Each skill's record holds its icon settings, a solid colour of
// its own; so does the group.
inline constexpr std::uint32_t kControlledSkills[] = {0x70000411, 0x70000412, 0x70000413, 0x70000414};
inline constexpr std::size_t kControlledLoneSkills = 2;
inline constexpr DID kControlledSkillIcons[] = {0x41000460, 0x41000461, 0x41000462, 0x41000463};
inline constexpr std::uint32_t kControlledSkillColours[] = {0xFFE0A020, 0xFF40C040, 0xFFE04040, 0xFFF0F0F0};
inline constexpr DID kControlledGroupIcon = 0x41000464;
inline constexpr std::uint32_t kControlledGroupColour = 0xFF3050E0; // a strong blue
inline constexpr char16_t kControlledGroupTitle[] = u"Salvo";
// The panel's top-level entries: the two lone skills, then the group.
inline constexpr std::size_t kControlledEntries = 3;
void AddTestWorldControlledPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The record of the walker's skill of that index: its name, icon settings, and that it shows a cooldown (by the
// role list's field ids; their definitions are in the master table once the panel is added).
PropertyCollection TestWorldSkillRecord(std::size_t index);

// The controlled entity panels' role list (the game UI's keyed list 0x3F8): arbitrary notice ids
// for the operate start and end, the launcher's three notices (moved, shot, a retired marker
// done) and the entity info panel's opening, the other notice roles without an id; then the skill scripts of
// the test world's skill package (function n files the script of role n - 1: state, may use,
// range, use, toggle off, cooldown, group cooldown, induction), of which range, toggle off and the
// group cooldown are not filed; then the property ids of the skill records' fields.
struct ControlledRoleList {
    static constexpr std::uint32_t kKey = 0x3F8;
    static constexpr std::uint32_t kOperateStart = 0x7E0C0410, kOperateEnd = 0x7E0C0411;
    static constexpr std::uint32_t kSkillRefresh = 0x7E0C0463;
    static constexpr std::uint32_t kLauncherMoved = 0x7E0C0440, kLauncherShot = 0x7E0C0441, kMarkerDone = 0x7E0C0442;
    // The entity info panel's opening notice (the server's answer to "/info").
    static constexpr std::uint32_t kInfoOpen = 0x7E0C0420;
    // The item picker's request notice (the server's answer to "/pick").
    static constexpr std::uint32_t kPickerRequest = 0x7E0C0421;
    // The mount windows' panel's topic notice (the server's answer to "/topic").
    static constexpr std::uint32_t kTopic = 0x7E0C0422;
    // The entity request panel's request notice (the server's answer to "/favour").
    static constexpr std::uint32_t kRequestOpen = 0x7E0C0423;
    static constexpr std::uint32_t kNoticeRoles = 21;
    static constexpr std::uint32_t kSkillPackage = 0x0EDE;
    static constexpr std::uint32_t kStateFunction = 1, kCanUseFunction = 2, kUseFunction = 4, kCooldownFunction = 6,
                                   kInductionFunction = 8;
    static constexpr std::uint32_t kSkillScripts[8] = {
        kSkillPackage << 16 | kStateFunction, kSkillPackage << 16 | kCanUseFunction, 0, kSkillPackage << 16 | kUseFunction, 0,
        kSkillPackage << 16 | kCooldownFunction, 0, kSkillPackage << 16 | kInductionFunction};
    // The skill records' fields in the table's order: name, cooldown group, the player's and the
    // entity's watched properties, range mode, range property, the two DataIDs, shows a cooldown,
    // shows as toggle; and the id of a watched property list's elements.
    static constexpr std::uint32_t kSkillFields[10] = {0x7E0C0450, 0x7E0C0451, 0x7E0C0452, 0x7E0C0453, 0x7E0C0454,
                                                       0x7E0C0455, 0x7E0C0456, 0x7E0C0457, 0x7E0C0458, 0x7E0C0459};
    static constexpr std::uint32_t kWatchedProperty = 0x7E0C045A;
    // The item picker's scripts, functions of the test world's picker package, in their roles'
    // order: the candidates, the acceptance, the hand-over and the release.
    static constexpr std::uint32_t kPickerPackage = 0x0EDF;
    static constexpr std::uint32_t kPickerCandidatesFunction = 1, kPickerAcceptsFunction = 2,
                                   kPickerHandOverFunction = 3, kPickerReleaseFunction = 4;
    static constexpr std::uint32_t kPickerScripts[4] = {
        kPickerPackage << 16 | kPickerCandidatesFunction, kPickerPackage << 16 | kPickerAcceptsFunction,
        kPickerPackage << 16 | kPickerHandOverFunction, kPickerPackage << 16 | kPickerReleaseFunction};
    // The roles the list names: the ten notices, five skill scripts, the ten fields and the
    // four picker scripts.
    static constexpr int kNamedNotices = 3 + 3 + 1 + 1 + 1 + 1;
    static constexpr int kNamed = kNamedNotices + 5 + 10 + 4;
    static constexpr int kNoticeDecoders = kNamedNotices;
};
// The walker's skill tree (a property object; its collection is file kControlledTreeFile): one
// row of the lone skills and the group, in kControlledColumns columns.
inline constexpr DID kControlledTree = 0x70000410, kControlledTreeFile = 0x79000410;
inline constexpr std::int32_t kControlledColumns = 3;
// The skills' names in their records (the skill DataID's property record, file kControlledSkills'
// id mapped), each showing a cooldown; the cooldown a use starts lasts kSkillCooldown seconds. The
// player used the first skill as it entered the world.
inline constexpr const char16_t* kControlledSkillNames[] = {u"Volley", u"Brace", u"Scatter", u"Barrage"};
// Long enough that the picture of the bound panel on a loaded machine still finds the first
// skill's cooldown running.
inline constexpr double kSkillCooldown = 20.0;
static_assert(std::size(kControlledSkillNames) == std::size(kControlledSkills));
inline constexpr auto kOperateStartAfter = std::chrono::milliseconds(3000);
// The server gives the walker its skill tree and, kOperateStartAfter after the entry, raises the
// operate start on it (an EventMessage of the role's id with the walker's id).
void QueueTestWorldOperateStart(testsupport::TestWorldServer& server);
// A skill's use script tells the server (client message 0x30000038 with the skill and
// kSkillUseText); AnswerTestWorldSkillUses has the server answer each such message with the skill
// refresh notice on the player for the walker, so the used skill's slot shows its cooldown at once.
// It takes the server's client message handler. Set before the server starts.
inline constexpr char16_t kSkillUseText[] = u"use";
void AnswerTestWorldSkillUses(testsupport::TestWorldServer& server);

} // namespace testworld
