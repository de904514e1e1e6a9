// The gallery in the running client: the test world's own data set, in which each gallery page is
// a layout of its own. "/gallery" in the chat line opens the next page as a dialog window, so the
// client's factory builds that page's registered game UI classes from the layout as it opens and
// takes them down as the next page replaces it; past the last page the gallery closes, and Escape
// closes an open page. Each cell's caption must draw inside the screen, and the log must hold no
// failed text lookup and name no gallery element in a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/controls/anchor/PointerPopupPanel.h"
#include "game/client/ui/blocks/controls/anchor/ScreenAnchorElement.h"
#include "game/client/ui/blocks/controls/notices/QueuedEntryElement.h"
#include "game/client/ui/blocks/entity/bound/PlayerPropertyMeter.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagStateElement.h"
#include "game/client/ui/blocks/entity/player/PlayerProgressBar.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyMeterElement.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"
#include "game/client/ui/blocks/keys/ActionKeyLabel.h"
#include "game/client/ui/blocks/panels/ScriptProgressBar.h"
#include "game/client/ui/blocks/panels/TargetActionPanel.h"
#include "game/client/ui/blocks/records/panels/ProgressListPanel.h"
#include "game/client/ui/blocks/shortcuts/ConditionalShortcutBar.h"
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"
#include "game/client/ui/blocks/text/ValueChoiceMenu.h"
#include "game/client/ui/character/sheet/ModeValueElement.h"
#include "game/client/ui/character/sheet/PanelPropertyObserver.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "game/client/ui/mounts/MountDisplayPanel.h"
#include "game/client/ui/mounts/MountIdResolver.h"
#include "game/client/ui/mounts/MountSummaryPanel.h"
#include "game/client/ui/requests/entries/RequestList.h"
#include "game/client/ui/requests/mask/MaskRequestPanels.h"
#include "game/client/ui/requests/store/WebViewLabel.h"
#include "game/client/ui/targeting/tracking/actions/TimedTargetedActionElement.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldQuickSlots.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryCollections.h"
#include "integration/support/gallery/TestWorldGalleryContainers.h"
#include "integration/support/gallery/TestWorldGalleryEntryLists.h"
#include "integration/support/gallery/TestWorldGalleryGameElements.h"
#include "integration/support/gallery/TestWorldGalleryListeners.h"
#include "integration/support/gallery/TestWorldGalleryLists.h"
#include "integration/support/gallery/TestWorldGalleryOwners.h"
#include "integration/support/gallery/TestWorldGalleryPanels.h"
#include "integration/support/gallery/TestWorldGalleryQueryLists.h"
#include "integration/support/gallery/TestWorldGalleryQueryPanels.h"
#include "integration/support/gallery/TestWorldGalleryShortcutLists.h"
#include "integration/support/gallery/TestWorldGallerySlots.h"
#include "integration/support/gallery/TestWorldGalleryTexts.h"
#include "integration/support/gallery/TestWorldGalleryWatchers.h"
#include "integration/support/gallery/TestWorldGalleryWorldProperties.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/options/TestWorldOptionPages.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/records/TestWorldNoticeLists.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "support/TempHome.h"

namespace gallery_run_test {

using namespace std::chrono_literals;
using testworld::GalleryPlace;

constexpr auto kGalleryStepLimit = std::chrono::milliseconds(60s);
// What a notice of the client's own sources (RaiseOwnSourceNotices) may take to reach its cell.
constexpr auto kGalleryOwnSourceLimit = std::chrono::milliseconds(15s);
constexpr unsigned long kGalleryPrintKey = 0xFF61;
// The key '5', which the test world binds to the command locking the shortcut bars.
constexpr unsigned long kGalleryLockKey = 0x35;
// More changed pixels than an edge nearby smears into an area.
constexpr int kGalleryDrawnPixels = 20;

// Pixels of the area whose colour differs from the other picture's.
int GalleryChangedPixels(const testsupport::Picture& a, const testsupport::Picture& b, int left, int top, int width,
                         int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < a.height && y < b.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < a.width && x < b.width; ++x) {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90) ++count;
        }
    return count;
}

// The classes that draw in a bare cell: a text, frame or bar of their own, or what their sources
// fill them with (the player's records and stats, the test world's texts). Each must change its
// cell's backdrop under its caption when its page shows.
constexpr std::uint32_t kGalleryDrawingClasses[] = {
    0x1000007E, 0x10000084, 0x10000086, 0x100000A2, 0x100000AD, 0x100000D6, 0x1000011F, 0x10000120, 0x10000121,
    0x10000122, 0x10000123, 0x1000016D, 0x10000178, 0x10000179, 0x1000017A, 0x1000017B, 0x100001B6, 0x100001B9,
    0x100001BA, 0x100001E3, 0x100001F5, 0x100001F8,
    // The progress count text shows the count the scripts give; the script progress panel's bar
    // fills by the scripts' two numbers.
    0x10000029, 0x10000042,
};

// The text, button and meter classes that draw something but are told built by the client's line
// only, each with what it waits for that its cell or the test world does not give it.
struct GalleryTextReason {
    std::uint32_t classId;
    const char* reason;
};
constexpr GalleryTextReason kGalleryTextReasons[] = {
    {0x10000082, "watches the entity its query target names once an answer finds that entity in the world; the "
                 "scripts keep questions only about the gallery's object, which no entity of the world is"},
    {0x10000068, "shows the announcements the game posts to it through the message lines' handler of its window, "
                 "one at a time, and nothing while none is posted; a gallery cell has no such window"},
    {0x100001DA, "hides itself at every child update; the game window that holds it shows it as it sets its end "
                 "time, and a gallery cell has no such window"},
};

const char* GalleryTextReasonOf(std::uint32_t classId)
{
    for (const GalleryTextReason& text : kGalleryTextReasons)
        if (text.classId == classId) return text.reason;
    return nullptr;
}

// The text classes whose cells hold a template or text of their own (TestWorldGalleryTexts): the
// query texts draw it, filled from the scripts' late answer, once that came; the light ones draw
// their layout's text as they are built.
bool GalleryDrawsAnsweredText(std::uint32_t classId)
{
    const std::vector<std::uint32_t>& classes = testworld::GalleryAnsweredTextClasses();
    return std::find(classes.begin(), classes.end(), classId) != classes.end() && GalleryTextReasonOf(classId) == nullptr;
}
bool GalleryDrawsLayoutText(std::uint32_t classId)
{
    const std::vector<std::uint32_t>& classes = testworld::GalleryLayoutTextClasses();
    return std::find(classes.begin(), classes.end(), classId) != classes.end() && GalleryTextReasonOf(classId) == nullptr;
}

bool GalleryDraws(std::uint32_t classId)
{
    return std::find(std::begin(kGalleryDrawingClasses), std::end(kGalleryDrawingClasses), classId) !=
               std::end(kGalleryDrawingClasses) ||
           GalleryDrawsLayoutText(classId) || testworld::GalleryListDrawsRow(classId) ||
           testworld::GallerySlotsDraw(classId) || testworld::GalleryDrawsGameElement(classId) ||
           std::ranges::count(testworld::GalleryPanelDrawingClasses(), classId) != 0 ||
           std::ranges::count(testworld::GalleryEntryListDrawingClasses(), classId) != 0 ||
           testworld::GalleryWatcherDraws(classId) || testworld::GalleryContainerDraws(classId) ||
           std::ranges::count(testworld::GalleryListenerDrawingClasses(), classId) != 0 ||
           std::ranges::count(testworld::GalleryWorldPropertyRowClasses(), classId) != 0 ||
           std::ranges::count(testworld::GalleryCollectionDrawingClasses(), classId) != 0 ||
           testworld::GalleryOwnerDraws(classId);
}

// The classes whose cells the gallery gives what they draw, which they show only once their page's
// command brought them its data: their own area stays backdrop while the page opens and holds what
// they drew once the command was heard. Each names what it draws there.
struct GalleryFedDrawing {
    std::uint32_t classId;
    const char* draws;
    // What it draws stands on the part fill (the rows its source's entries make): that colour must
    // cover a part of its own area too, not only something off the backdrop.
    bool onPartFill = false;
};
constexpr GalleryFedDrawing kGalleryFedDrawingClasses[] = {
    {0x10000065, "RequestList: the entries it made for the requests, from the layouts its map names"},
    {0x100000FC, "ThreeLevelChooserPanel: the player's two texts in its text areas"},
    {0x10000081, "ItemSlotElement: the sweep of its item's cooldown"},
    {0x100001DA, "CountdownTooltipButton: itself, shown as the scripts' state texts say, and their text"},
    {0x10000188, "WebViewLabel: itself, shown once the server gave the player's value it shows, the test world's "
                 "store being open"},
    {0x10000132, "EntryListBox: the header row it made for its entries' group, from the layout it names"},
    {0x1000009D, "SelectionNoticeList: the item it made for \"/pointer\"'s link, from the layout its map names", true},
    {0x100001BC, "TrackedEntryList: the entry it made for the server's tracked entry, from the layout it names"},
    {0x10000217,
     "RecordCatalogueListPanel: the header entry of the record it was told of, from the catalogue's layouts"},
    {0x1000007F, "gmCountdownBar: the label the countdown it runs names"},
    {0x1000005F, "VitalRegenText: the current and maximum value of the player's vital point of its mode, which "
                 "\"/vitalpoint\" tells"},
    {EntityStateVisualElement::kClassId,
     "EntityStateVisualElement: the look its table gives the player's state the server gave on its page"},
    {EntityStatePropertiesElement::kClassId,
     "EntityStatePropertiesElement: its child, shown by the setting its table gives the player's state the server "
     "gave on its page"},
    {PlayerFlagStateElement::kClassId, "PlayerFlagStateElement: its \"set\" look, once the server turned its flag on"},
    {EntityPropertyMeterElement::kClassId, "EntityPropertyMeterElement: its bar, a quarter full by the player's value "
                                           "and maximum the server gave on its page"},
};

// The classes whose page's commands bring them what they draw and take it away again: each draws
// it between the command that brings it and the one that takes it, and is read then (blank as the
// page opened, drawn after the first command). The pet portrait shows, its face, while the game
// names the player's pet ("/pet", which "/nopet" takes back), the flagged one as the player's
// script answers that pet the player's own; the watch list a frame of the first
// screen's frame layout for the walker on the player's watch list ("/watch", "/unwatch").
struct GalleryShownBetween {
    std::uint32_t classId;
    const char* command;
    const char* draws;
};
constexpr GalleryShownBetween kGalleryShownBetween[] = {
    {0x10000052, "/pet", "PetPortraitElement: itself, shown while \"/pet\" named the player's pet, before \"/nopet\""},
    {0x10000204, "/pet",
     "FlaggedQueryElement: itself, shown while \"/pet\" named the pet the player's script answers its own, before "
     "\"/nopet\""},
    {0x100000D2, "/watch",
     "EntityWatchList: the frame it showed in its list for the walker \"/watch\" put on the player's watch list, "
     "before \"/unwatch\""},
};

const GalleryShownBetween* GalleryShownBetweenOf(std::uint32_t classId)
{
    for (const GalleryShownBetween& between : kGalleryShownBetween)
        if (between.classId == classId) return &between;
    return nullptr;
}

// The player's values the server gives while a page shows, before its fed cells are read: the
// value a class's cell draws (each a property no one gives before that page) and the line, naming
// the element, that the class logs as it takes it. The mount id resolver's child shows as the two
// objects the scripts give for its value are the same (the test world's scripts resolve none: both
// are the null object); the state-keyed elements' tables key the state the server gives; the flag
// state element takes its "set" look as its flag turns on; the property meters fill by the value's
// share of the maximum (3 of 4, 1 of 4).
struct GalleryPageValue {
    std::uint32_t classId;
    PropertyID property;
    PropertyType type;
    std::int32_t value;
    std::string taken;
    // The object an InstanceID value names.
    std::uint64_t instance = 0;
    // The value given just before, for a class that hears only a change to this one.
    std::optional<std::uint32_t> changedFrom = std::nullopt;
};
std::string GalleryFormat(const char* format, unsigned a, unsigned b = 0)
{
    char line[192];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}
const std::vector<GalleryPageValue>& GalleryPageValues()
{
    using testworld::kGalleryContainerPageState;
    using testworld::kGalleryListenerPageFlag;
    constexpr std::int32_t kResolvedValue = 2, kState = testworld::kGalleryContainerPageStateValue;
    static std::vector<GalleryPageValue> values = {
        {MountIdResolver::kClassId, MountIdResolver::kWatched, PropertyType::Int, kResolvedValue,
         GalleryFormat("MountIdResolver 0x%%08X: the player's value %u gives the objects 0x0000000000000000 and "
                       "0x0000000000000000, the same: its child shown",
                       kResolvedValue)},
        {EntityStateVisualElement::kClassId, kGalleryContainerPageState, PropertyType::Enum, kState,
         GalleryFormat("EntityStateVisualElement 0x%%08X: the value %u of 0x%08X takes its state ", kState,
                       kGalleryContainerPageState)},
        {EntityStatePropertiesElement::kClassId, kGalleryContainerPageState, PropertyType::Enum, kState,
         GalleryFormat("EntityStatePropertiesElement 0x%%08X: the value %u of 0x%08X sets 1 of its children", kState,
                       kGalleryContainerPageState)},
        {PlayerFlagStateElement::kClassId, kGalleryListenerPageFlag, PropertyType::Bool, 1,
         GalleryFormat("PlayerFlagStateElement 0x%%08X: the player's flag 0x%08X is on, its state 0x%08X",
                       kGalleryListenerPageFlag, testworld::kGalleryListenerSetState)},
        // The maximum first: the meter's line for it (an empty bar) is not the one checked.
        {PlayerPropertyMeter::kClassId, testworld::kGalleryMeterMaximum, PropertyType::Int,
         testworld::kGalleryMeterMaximumGiven, ""},
        {PlayerPropertyMeter::kClassId, testworld::kGalleryMeterValue, PropertyType::Int,
         testworld::kGalleryMeterValueGiven,
         GalleryFormat("PlayerPropertyMeter 0x%%08X: the player's value %u, between 0 and %u, fills 0.75",
                       testworld::kGalleryMeterValueGiven, testworld::kGalleryMeterMaximumGiven)},
        // The queued entry element shows while the player is in state 2 or 7 (it logs nothing).
        {QueuedEntryElement::kClassId, QueuedEntryElement::kPlayerState, PropertyType::Enum, 2, ""},
        // The progress bar refreshes as a property of the player's it listens to changes: the
        // progress flag, which the server's progress steps give first.
        {PlayerProgressBar::kClassId, PlayerProgressBar::kFlag, PropertyType::Bool, 1, ""},
        // The web view label shows while the player's value it names is not 0 (it logs nothing).
        {WebViewLabel::kClassId, WebViewLabel::kShownValue, PropertyType::Int, 1, ""},
        // The entity property meter takes no value without its maximum: only its line for both counts.
        {EntityPropertyMeterElement::kClassId, testworld::kGalleryEntityMeterMaximum, PropertyType::Int,
         testworld::kGalleryEntityMeterMaximumGiven, ""},
        {EntityPropertyMeterElement::kClassId, testworld::kGalleryEntityMeterValue, PropertyType::Int,
         testworld::kGalleryEntityMeterValueGiven,
         GalleryFormat("EntityPropertyMeterElement 0x%%08X: 1 of 0x%08X, between 0 and 4 of 0x%08X",
                       testworld::kGalleryEntityMeterValue, testworld::kGalleryEntityMeterMaximum)},
    };
    // The flag toggle panels' flags, and then the player named its own target: the target's flags
    // show only as the target changes.
    static const bool flagsAdded = [] {
        std::vector<GalleryPageValue> targets;
        for (const testworld::GalleryListenerPageFlag& flag : testworld::GalleryListenerPageFlags()) {
            values.push_back({flag.classId, flag.property, flag.type, static_cast<std::int32_t>(flag.value), flag.taken});
            if (flag.ofTarget)
                targets.push_back({flag.classId, PanelPropertyObserver::kSelectedTarget, PropertyType::InstanceID, 0, "",
                                   testworld::kFirstCharacter});
        }
        for (const testworld::GalleryListenerPageFlag& given : testworld::GalleryWatcherPageValues())
            values.push_back({given.classId, given.property, given.type, static_cast<std::int32_t>(given.value),
                              given.taken, given.instance, given.changedFrom});
        values.insert(values.end(), targets.begin(), targets.end());
        return true;
    }();
    (void)flagsAdded;
    return values;
}

const GalleryFedDrawing* GalleryFedDrawingOf(std::uint32_t classId)
{
    for (const GalleryFedDrawing& fed : kGalleryFedDrawingClasses)
        if (fed.classId == classId) return &fed;
    // The game elements' own (TestWorldGalleryGameElements), kept as they are first asked for.
    static std::map<std::uint32_t, GalleryFedDrawing> gameElements;
    if (const char* draws = testworld::GalleryGameElementFedDrawing(classId))
        return &gameElements.try_emplace(classId, GalleryFedDrawing{classId, draws}).first->second;
    // The family 14 panels fed on their page (TestWorldGalleryPanels).
    static const std::vector<GalleryFedDrawing> panels = [] {
        std::vector<GalleryFedDrawing> all;
        for (const testworld::GalleryPanelFed& fed : testworld::GalleryPanelFedDrawings()) all.push_back({fed.classId, fed.draws});
        return all;
    }();
    for (const GalleryFedDrawing& fed : panels)
        if (fed.classId == classId) return &fed;
    // The listeners fed the flags the server gives on their page (TestWorldGalleryListeners).
    static const std::vector<GalleryFedDrawing> listeners = [] {
        std::vector<GalleryFedDrawing> all;
        for (const testworld::GalleryListenerFed& fed : testworld::GalleryListenerFedDrawings())
            all.push_back({fed.classId, fed.draws, fed.onPartFill});
        return all;
    }();
    for (const GalleryFedDrawing& fed : listeners)
        if (fed.classId == classId) return &fed;
    static const std::vector<GalleryFedDrawing> watchers = [] {
        std::vector<GalleryFedDrawing> all;
        for (const testworld::GalleryListenerFed& fed : testworld::GalleryWatcherFedDrawings())
            all.push_back({fed.classId, fed.draws});
        return all;
    }();
    for (const GalleryFedDrawing& fed : watchers)
        if (fed.classId == classId) return &fed;
    static const std::vector<GalleryFedDrawing> shortcutLists = [] {
        std::vector<GalleryFedDrawing> all;
        for (const testworld::GalleryListenerFed& fed : testworld::GalleryShortcutListFedDrawings())
            all.push_back({fed.classId, fed.draws});
        return all;
    }();
    for (const GalleryFedDrawing& fed : shortcutLists)
        if (fed.classId == classId) return &fed;
    // The entry lists fed by their sources (TestWorldGalleryEntryLists).
    static const std::vector<GalleryFedDrawing> entryLists = [] {
        std::vector<GalleryFedDrawing> all;
        for (const testworld::GalleryEntryListFed& fed : testworld::GalleryEntryListFedDrawings())
            all.push_back({fed.classId, fed.draws, fed.onPartFill});
        return all;
    }();
    for (const GalleryFedDrawing& fed : entryLists)
        if (fed.classId == classId) return &fed;
    return nullptr;
}

// Pixels of the area whose colour is not the cells' backdrop.
int GalleryOffBackdropPixels(const testsupport::Picture& shot, int left, int top, int width, int height)
{
    constexpr std::uint32_t c = GalleryPlace::kBackdropColour;
    const int backdrop[3] = {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                             static_cast<int>(c & 0xFF)};
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < shot.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < shot.width; ++x) {
            const std::uint8_t* p = shot.At(x, y);
            if (std::abs(p[0] - backdrop[0]) + std::abs(p[1] - backdrop[1]) + std::abs(p[2] - backdrop[2]) > 90)
                ++count;
        }
    return count;
}

// Pixels of the element's own area (as GalleryOwnAreaDrew reads it) in the gallery's part fill.
// The part fill's pixels in the cell's rows `from` to `to` (from the cell's top: its caption, then
// its element), by default a band across most of its element.
int GalleryPartFillPixels(const testsupport::Picture& shot, const testworld::GalleryCell& cell, int from = 16,
                          int to = 36)
{
    constexpr std::uint32_t c = testworld::kGalleryPartFillColour;
    // The picture holds its pixels blue first.
    const int fill[3] = {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
    int count = 0;
    for (int y = std::max(cell.y + from, 0); y < cell.y + to && y < shot.height; ++y)
        for (int x = std::max(cell.x, 0); x < cell.x + GalleryPlace::kElementWidth && x < shot.width; ++x) {
            const std::uint8_t* p = shot.At(x, y);
            if (std::abs(p[0] - fill[0]) + std::abs(p[1] - fill[1]) + std::abs(p[2] - fill[2]) <= 60) ++count;
        }
    return count;
}

// Pixels of the area near the colour (the picture holds its pixels blue first).
int GalleryColourPixels(const testsupport::Picture& shot, int left, int top, int width, int height,
                        std::uint32_t colour)
{
    const int wanted[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                           static_cast<int>((colour >> 16) & 0xFF)};
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < shot.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < shot.width; ++x) {
            const std::uint8_t* p = shot.At(x, y);
            if (std::abs(p[0] - wanted[0]) + std::abs(p[1] - wanted[1]) + std::abs(p[2] - wanted[2]) <= 60) ++count;
        }
    return count;
}

// The cell's caption drew on its backdrop.
bool GalleryCaptionDrew(const testsupport::Picture& shot, const testworld::GalleryCell& cell)
{
    // A cell that does not show lets the world through here too: its backdrop's share of the row
    // (GalleryCellShown) tells that apart.
    return GalleryOffBackdropPixels(shot, cell.x, cell.y, GalleryPlace::kCellWidth, GalleryPlace::kCaptionHeight) > 0;
}

// The screen's first pixel column is a darker line on every page, under every cell of the first
// column whatever the cell holds, and the picture's blocks smear it one column on: in the 20 rows
// of an own area that alone is about as many pixels as a drawing must pass, so the first column's
// own areas are measured from the third pixel column.
constexpr int kGalleryScreenEdgeColumns = 2;
// The element's own area under its caption, away from the caption's rows (the picture is
// compressed in blocks of 8 pixels, which smear an edge a few pixels on).
bool GalleryOwnAreaDrew(const testsupport::Picture& shot, const testworld::GalleryCell& cell)
{
    const int left = std::max(cell.x, kGalleryScreenEdgeColumns);
    return GalleryOffBackdropPixels(shot, left, cell.y + 16, cell.x + GalleryPlace::kElementWidth - left, 20) >
           kGalleryDrawnPixels;
}
// The pixels of the cell outside its caption and its element's frame that are not its backdrop:
// beside the frame (all of the cell right of it, from the caption's rows down) and below it. The
// picture's compression smears the captions and the element's own edges into both, by up to some
// 30 pixels beside and 25 below in a run; a class that grows past its frame by two columns or one
// row draws more than that.
constexpr int kGalleryPastFramePixels = 40;
struct GalleryOutside {
    int beside = 0, below = 0;
};
GalleryOutside GalleryOutsideFrame(const testsupport::Picture& shot, const testworld::GalleryCell& cell)
{
    using P = GalleryPlace;
    const int top = cell.y + P::kCaptionHeight, bottom = top + cell.ElementHeight();
    return {GalleryOffBackdropPixels(shot, cell.x + P::kElementWidth, top, P::kCellWidth - P::kElementWidth,
                                     cell.height - P::kCaptionHeight),
            GalleryOffBackdropPixels(shot, cell.x, bottom, P::kElementWidth, cell.y + cell.height - bottom)};
}
// A class that fills its frame to its edges (a button's face, a list's fed rows) has the picture's
// 8-pixel blocks smear each edge about one line of its length into the band beside or below it; a
// class that drew past its frame covers more than that one line, so each band allows it.
bool GalleryDrewPastFrame(const testsupport::Picture& shot, const testworld::GalleryCell& cell)
{
    const GalleryOutside outside = GalleryOutsideFrame(shot, cell);
    return outside.beside > kGalleryPastFramePixels + GalleryPlace::kElementHeight ||
           outside.below > kGalleryPastFramePixels + GalleryPlace::kElementWidth;
}

// The cell showed: its backdrop stands behind a good part of its caption's row (the caption's
// letters and their smear cover about half of it). A cell that did not show lets the world
// through everywhere, which would pass for its caption and for drawing past its frame.
bool GalleryCellShown(const testsupport::Picture& shot, const testworld::GalleryCell& cell)
{
    using P = GalleryPlace;
    const int row = P::kCellWidth * P::kCaptionHeight;
    return row - GalleryOffBackdropPixels(shot, cell.x, cell.y, P::kCellWidth, P::kCaptionHeight) > row / 6;
}

// Why a class draws nothing in a bare cell: what it shows comes from what its layout gives it (the
// cell gives it no images, text, entries or children) or from data the test world does not hold for
// it. These are checked by the line the client logs as it builds each one instead.
const char* GalleryBlankReason(const GameUIClassRow& row)
{
    const std::string base = row.base;
    if (const char* reason = GalleryTextReasonOf(row.id)) return reason;
    if (const char* reason = testworld::GalleryGameElementReason(row.id)) return reason;
    if (const char* reason = testworld::GalleryPanelBlankReason(row.id)) return reason;
    if (const char* reason = testworld::GalleryEntryListBlankReason(row.id)) return reason;
    if (const char* reason = testworld::GalleryWatcherBlankReason(row.id)) return reason;
    if (const char* reason = testworld::GalleryContainerBlankReason(row.id)) return reason;
    if (const char* reason = testworld::GalleryListenerBlankReason(row.id)) return reason;
    if (const char* reason = testworld::GalleryQueryListBlankReason(row.id)) return reason;
    if (base == "UIElement_Text") return "a text element whose text comes from its data or its owner, empty here";
    if (base == "UIElement_Button") return "a button whose faces are the images its layout gives, none here";
    if (base == "UIElement_Meter") return "a meter whose bar is the image its layout gives, none here";
    if (base == "UIElement_ListBox" || base == "UIElement_TreeView" || base == "UIElement_Menu")
        return "a list that shows its entries, none of which its source gives here";
    if (row.listener) return "a listener: a container of the children its layout gives, none here";
    return "a container that draws the images and children its layout gives, none here";
}

// The log's lines at error or warning level: the client marks them with their level's word
// after the line's time stamp ("000000012.345: warning: ..."), without the line's end.
std::vector<std::string> GalleryLevelMarkedLines(const std::string& log)
{
    constexpr std::size_t kStamp = 15; // "%013.3lf: "
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < log.size();) {
        std::size_t end = log.find('\n', begin);
        if (end == std::string::npos) end = log.size();
        std::string_view line(log.data() + begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kStamp && line[kStamp - 2] == ':' &&
            (line.substr(kStamp).starts_with("error: ") || line.substr(kStamp).starts_with("warning: ")))
            lines.emplace_back(line);
        begin = end + 1;
    }
    return lines;
}

// The error and warning lines the test world brings about on purpose while the gallery runs, each
// with why it is expected: a part of the line and the reason.
struct GalleryWarning {
    const char* text;
    const char* reason;
};
// None today: the test world's data and server give the gallery's classes all they ask for. A line
// added here names what the test world lacks on purpose.
const std::vector<GalleryWarning>& GalleryExpectedWarnings()
{
    static const std::vector<GalleryWarning> expected;
    return expected;
}

const char* GalleryExpectedWarning(const std::string& line)
{
    for (const GalleryWarning& expected : GalleryExpectedWarnings())
        if (line.find(expected.text) != std::string::npos) return expected.reason;
    return nullptr;
}

// The notice-fed classes, the chat command that has the game raise their notices and what each
// logs when it hears one: "/notices" raises the game's notices of a key held and its tiers, the
// player's queue head, a record added, the player's records, a record handed under a pending id
// that then finishes, a record of the player's added and removed, the player's group and records
// changed, the player's choice and queue; "/standing" names the player's record anew; "/watch"
// puts the walker on the player's watch list; "/trial" is the player's record notice; "/area"
// names the player's area; "/stat" is the stat notice; "/statchange" tells the stat elements that
// a property of the player's changed; "/balance" is a balance of the player's; "/pet" names the
// walker as the player's pet and "/nopet" takes it back; "/ready" says again that the player is
// ready; "/aim" names the player's target, the walker and then the player; "/eventend" ends the
// player's event; "/statcount" changes the count of a stat of the player's; "/closewindow" asks a
// window no cell is to close; "/kindgone" says a kind of the player's goes; "/kinds" says three of its kinds are available; "/layouttext" sets the
// player's layout text; "/gamecount" is the game's count; "/trackedstate" hides and shows the
// tracked entity's state; "/progressrecord" adds a record of the game's, removes it and adds it again;
// "/trackedentry" has the server announce a tracked entry on the player, withdraw it and announce
// it again; "/pointer" activates a link, which the selection lists add as an item; "/records"
// hands the player its records; "/block" blocks the player and releases it; "/choose" names the
// walker the item collection's owner; "/worldevents" sends the world event list; "/bindingkey"
// binds a record under a key and clears the key; "/bindingunlock" releases the binding slots;
// "/rosterflags" tells the flags of an object no window shows; "/counters" gives the counter's packed states and says
// its count changed; "/entries" hands the player's records as its entries; "/requests" sends
// the player a timed and a choice request; "/rosternotices" tells of a roster no panel opened;
// "/choosertexts" sends the player its chooser's two texts; "/portalspace" takes the player
// through portal space and out again; "/countdowncell" starts the countdown bar's cell, gives it
// a new length and stops every bar; "/entity" says the player's entity of a kind changed and
// "/slotdata" names the walker for a slot's kind, which the portrait's cell follows; "/unwatch"
// resets the walker's target, takes it off the player's watch list and has the list checked
// again; "/catalogue" counts the walker's record, whose group the catalogue tells its lists of;
// "/cooldowncell" starts a cooldown of the item the item slot's cell shows; "/actionrecords" tells
// the player's records of the key of the action the shortcut slot's cell shows; "/countdownrun"
// starts the countdown bar's cell again and leaves it running. The item slot's
// cell does not hear the answer to a question of its own (0x100001F2): the slot asks only about an
// item instance, which only a window binds it to (a layout's value names a data object), so a
// bag's slot asks and hears it instead (TestWorldRootsRunTest).
// A line
// that names its element (its place for the element's id) is the cell's own; the others are
// counted against what the first screen's elements log.
// The classes of the query family that ask the scripts (the light ones ask nothing).
bool GalleryAsksScripts(std::uint32_t classId)
{
    const GameUIClassRow* row = FindGameUIClassRow(classId);
    return row != nullptr && (row->query == 'q' || row->query == 'p');
}

// The query classes that draw the bare answer the test world's scripts give late (a number): a
// standing and two countdowns; their area stays blank while they wait. The others show it through
// a template, text, record or entries their layout or the world's data give, which a bare cell
// does not hold (the query panels' cells hold theirs: TestWorldGalleryQueryPanels).
constexpr std::uint32_t kGalleryLateValueClasses[] = {0x100000B7, 0x1000009A, 0x10000191};

bool GalleryDrawsLateValue(std::uint32_t classId)
{
    return std::find(std::begin(kGalleryLateValueClasses), std::end(kGalleryLateValueClasses), classId) !=
               std::end(kGalleryLateValueClasses) ||
           GalleryDrawsAnsweredText(classId) || testworld::GallerySlotsDrawAnswer(classId) ||
           std::ranges::count(testworld::GalleryQueryPanelClasses(), classId) != 0;
}

struct GalleryNotice {
    std::uint32_t classId;
    const char* command;
    const char* heard;
    bool byElement = false;
    // How many of its element's lines the log holds once the command was heard (a line an earlier
    // command of its page logs too counts).
    int times = 1;
};

std::string GalleryHeardLine(const GalleryNotice& notice, UIElementID element)
{
    if (!notice.byElement) return notice.heard;
    char line[160];
    std::snprintf(line, sizeof line, notice.heard, element);
    return line;
}

std::string Hex64(std::uint64_t id)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(id));
    return text;
}

// The lines the screen anchor's and the pointer popup's cells log as "/pointer" activates the
// link the anchor waits for: the anchor shows, and the popup points at the first screen's anchor.
const char* GalleryPointerLine(bool popup)
{
    static const std::array<std::string, 2> lines = [] {
        char anchor[96], pointer[96];
        const auto link = static_cast<unsigned>(testworld::scripts::kPointerLink);
        std::snprintf(anchor, sizeof anchor, "ScreenAnchorElement: element 0x%%08X shown for 0x%08X", link);
        std::snprintf(pointer, sizeof pointer, "PointerPopupPanel: element 0x%%08X points at 0x%08X from ", link);
        return std::array<std::string, 2>{anchor, pointer};
    }();
    return lines[popup ? 1 : 0].c_str();
}

// The first line of the log holding the text that is not one a gallery cell logs as it hears
// its notice (those name their element too); npos when there is none.
std::size_t GalleryFirstUnheardAt(const std::string& log, const std::string& text, const std::vector<std::string>& heard)
{
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        const std::size_t begin = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
        const std::string_view line(log.data() + begin, log.find('\n', at) - begin);
        if (std::none_of(heard.begin(), heard.end(),
                         [&](const std::string& own) { return line.find(own) != std::string_view::npos; }))
            return at;
    }
    return std::string::npos;
}

// The classes an existing command's notice does not reach in a bare cell, each with why: the
// notice is a sibling's, or the class does not follow it at all. Where the class's handler would
// log a line naming its element had it been subscribed, the command is typed on its page and the
// line must not appear.
struct GalleryUnheard {
    std::uint32_t classId;
    const char* command;
    const char* reason;
    const char* unheard = nullptr;
};

const std::vector<GalleryUnheard>& GalleryUnheardNotices()
{
    static const std::vector<GalleryUnheard> unheard = {
        {0x10000021, "/layouttext",
         "the section list: only the text list (0x100000C4) follows the player's text notices, it keeps no text area",
         "LayoutItemList 0x%08X: the player's text is set"},
        {0x1000002C, "/ready",
         "it follows the player's active, added, removed and changed entries and the show-entry notice; the "
         "player's ready notice is the active entry display's (0x100000B5)"},
        {0x1000020D, "/records",
         "it follows the player's property its layout names, no notice; the records notice is the record "
         "shortcut list's (0x1000020C)"},
        {0x100001CC, "/balance",
         "a cost shows the amount its owner sets and follows no balance: it drops the balance notice as its "
         "children update (0x100001CB and 0x10000202 follow it)"},
    };
    return unheard;
}

const std::vector<GalleryNotice>& GalleryNotices()
{
    static const std::string record = std::to_string(testworld::scripts::kNoticesRecord);
    static const std::string kind = std::to_string(testworld::kNoticeListKind);
    static const std::string added = "NoticeEntryList: record " + record + " added",
                             handed = "DualSlotPanelElement: record " + record + " handed",
                             listAdded = "NoticeRecordList: record " + record + " of kind " + kind + " heard added",
                             listRemoved = "NoticeRecordList: record " + record + " of kind " + kind + " heard removed",
                             keyAdded = "KeyedRecordList: key " + kind + " heard added",
                             keyRemoved = "KeyedRecordList: key " + kind + " heard removed";
    // The shortcut picker lists each of the player's records under the one header of their group.
    static const std::string pickerRecords = std::to_string(std::size(testworld::scripts::kPlayerRecords));
    static const std::string pickerRebuilt = "ShortcutPickerListElement 0x%08X: the player's records heard, " +
                                             pickerRecords + " of them, the list rebuilt with " +
                                             std::to_string(std::size(testworld::scripts::kPlayerRecords) + 1) +
                                             " items";
    static const std::string addedBy = added + ", heard by 0x%08X", handedBy = handed + " (*), heard by 0x%08X",
                             listAddedBy = listAdded + " (*), heard by 0x%08X",
                             listRemovedBy = listRemoved + " (*), heard by 0x%08X",
                             keyAddedBy = keyAdded + " (*), heard by 0x%08X",
                             keyRemovedBy = keyRemoved + " (*), heard by 0x%08X";
    static const std::string aimedAtWalker = "EntityActionPanel 0x%08X: binds the player's target " +
                                             Hex64(testworld::world::kWalker),
                             aimedAtPlayer = "EntityActionPanel 0x%08X: binds the player's target " +
                                             Hex64(testworld::kFirstCharacter),
                             chosenOwner = "ItemCollectionPanel 0x%08X: its owner is now " + Hex64(testworld::world::kWalker);
    char entry[128];
    std::snprintf(entry, sizeof entry, "TrackedEntryList 0x%%08X: entry 0x%08X made, its state watches property 0x%08X",
                  testworld::kGalleryTrackedEntry, testworld::kGalleryTrackedEntry);
    static const std::string trackedEntry = entry;
    std::snprintf(entry, sizeof entry, "TrackedEntryList 0x%%08X: entry 0x%08X removed, 0 left", testworld::kGalleryTrackedEntry);
    static const std::string trackedEntryRemoved = entry;
    static const std::string stateTexts =
        std::string("CountdownTooltipButton 0x%08X: the scripts' state texts give the tooltip \"") +
        RefString::FromWide(RefWString(testworld::kStateTextsTooltip), 65001).CStr() +
        "\", shown, its state child takes state " + std::to_string(testworld::kStateTextsState) + ", its text \"" +
        RefString::FromWide(RefWString(testworld::kStateTextsText), 65001).CStr() + "\"";
    std::snprintf(entry, sizeof entry, "CounterPanel 0x%%08X: its strip takes the packed states 0x%08X",
                  static_cast<std::uint32_t>(testworld::kCounterStates));
    static const std::string counterStates = entry;
    // The list's cell names its header layout, and the list makes a header for the entries' group;
    // the test world maps no layout for its rows, so it makes no rows under it.
    std::snprintf(entry, sizeof entry, "EntryListBox 0x%%08X: the player's %zu entries, 0 of them in rows",
                  std::size(testworld::scripts::kPlayerRecords));
    static const std::string playerEntries = entry;
    std::snprintf(entry, sizeof entry, "RequestList 0x%%08X: a timed request of kind 0x%08X, its entry 0x%08X in the list",
                  static_cast<std::uint32_t>(testworld::kRequestKind), RequestList::kTimedEntry);
    static const std::string timedRequest = entry;
    std::snprintf(entry, sizeof entry, "RequestList 0x%%08X: a choice request of kind 0x%08X, its entry 0x%08X in the list",
                  static_cast<std::uint32_t>(testworld::kRequestKind), RequestList::kChoiceEntry);
    static const std::string choiceRequest = entry;
    static const std::string chooserFirst = std::string("ThreeLevelChooserPanel 0x%08X: its first text reads \"") +
                                            RefString::FromWide(RefWString(testworld::kWalkerName), 65001).CStr() + "\"",
                             chooserSecond = std::string("ThreeLevelChooserPanel 0x%08X: its second text reads \"") +
                                             RefString::FromWide(RefWString(testworld::kTestWorldAreaName), 65001).CStr() +
                                             "\"";
    // A bare slot holds no record of its own, so it hears the listed record's block and leaves it.
    std::snprintf(entry, sizeof entry, "InfoBlockSlotElement 0x%%08X: the player's block of record 0x%08X heard",
                  static_cast<unsigned>(testworld::scripts::kNoticesRecord));
    static const std::string recordBlock = entry;
    std::snprintf(entry, sizeof entry, "gmCountdownBar: 0x%%08X runs %.1f s, filling",
                  static_cast<double>(testworld::kCellCountdownSeconds));
    static const std::string countdownStarted = entry;
    std::snprintf(entry, sizeof entry, "gmCountdownBar: 0x%%08X runs on for %.1f s",
                  static_cast<double>(testworld::kCellCountdownAdjusted));
    static const std::string countdownAdjusted = entry;
    std::snprintf(entry, sizeof entry, "EntityPortrait 0x%%08X: the player's entity of kind %d is %s",
                  static_cast<int>(testworld::scripts::kEntityKind), Hex64(testworld::world::kWalker).c_str());
    static const std::string portraitOfKind = entry;
    std::snprintf(entry, sizeof entry, "EntityPortrait 0x%%08X: entity %s named for kind %d, its own",
                  Hex64(testworld::world::kWalker).c_str(), static_cast<int>(testworld::scripts::kSlotDataSlot));
    static const std::string portraitNamed = entry;
    // The gallery's entity panel lists its entity's one task over the seven placeholders after it.
    std::snprintf(entry, sizeof entry, "EntityPanel: kind %d shows entity %s, 8 task rows",
                  static_cast<int>(testworld::kGalleryTaskEntityKind), Hex64(testworld::kFirstCharacter).c_str());
    static const std::string entityTaskRows = entry;
    std::snprintf(entry, sizeof entry, "ItemSlotElement 0x%%08X: hears the cooldown of data 0x%08X, %.1f s long, its sweep shown",
                  static_cast<unsigned>(testworld::kGalleryCooldownItem), static_cast<double>(testworld::kGalleryCooldownSeconds));
    static const std::string slotCooldown = entry;
    std::snprintf(entry, sizeof entry, "ShortcutSlotElement 0x%%08X: hears the player's records of key %d, action 0x%08X refreshed",
                  static_cast<int>(testworld::kShortcutAction), static_cast<unsigned>(testworld::kShortcutAction));
    static const std::string shortcutRecords = entry;
    std::snprintf(entry, sizeof entry, "gmCountdownBar: 0x%%08X runs %.1f s, filling, shown",
                  static_cast<double>(testworld::kCellCountdownRunSeconds));
    static const std::string countdownRuns = entry;
    // The bare frame watches no entity: it hears each notice and leaves it. The list's cell holds
    // its list, in which it shows the walker "/watch" adds and takes it away again on "/unwatch".
    const std::string player = Hex64(testworld::kFirstCharacter), walker = Hex64(testworld::world::kWalker);
    static const std::string frameTargetChanged = "EntityWatchFrame 0x%08X: a target notice of the player's, 0x10000234 from " +
                                                  player + ", not its entity's",
                             frameTargetNamed = "EntityWatchFrame 0x%08X: a target notice of the player's, 0x10000233 from " +
                                                player + ", not its entity's",
                             frameTargetReset = "EntityWatchFrame 0x%08X: the player's target reset notice from " + walker +
                                                ", not its entity's",
                             watchRemoved = "EntityWatchList 0x%08X: entity " + walker + " removed; 0 entries, hidden";
    static const std::string modeNotice =
        "PropertyStateText 0x%08X: hears the game's mode notice " + std::to_string(testworld::kModeNoticeValue);
    // A bare view shows no entry: it hears the one entry's progress and leaves it.
    std::snprintf(entry, sizeof entry, "DataEntryView 0x%%08X: hears the progress of entry 0x%08X, not its entry",
                  static_cast<unsigned>(testworld::kProgressEntry));
    static const std::string entryProgress = entry;
    static constexpr const char* everyEntry =
        "DataEntryView 0x%08X: hears that every entry's progress changed, no entry shown";
    // A bare slot stands for no entity: it hears the walker's slot and leaves it.
    std::snprintf(entry, sizeof entry, "EntityRecordSlot 0x%%08X: record 0x%08X put in slot %d of %s, not its slot",
                  static_cast<unsigned>(testworld::kSlottedRecord), static_cast<int>(testworld::kRecordSlotIndex),
                  Hex64(testworld::world::kWalker).c_str());
    static const std::string slotFilled = entry;
    std::snprintf(entry, sizeof entry, "EntityRecordSlot 0x%%08X: slot %d of %s emptied, not its slot",
                  static_cast<int>(testworld::kRecordSlotIndex), Hex64(testworld::world::kWalker).c_str());
    static const std::string slotEmptied = entry;
    // A bare button's setting is group 0 with no mask: it hears the player's setting and leaves it.
    std::snprintf(entry, sizeof entry,
                  "ScriptSettingButton 0x%%08X: the player's setting group %d, mask 0x%08X, turns on, not its setting",
                  static_cast<int>(testworld::kScriptSettingGroup),
                  static_cast<unsigned>(testworld::kScriptSettingMask));
    static const std::string scriptSetting = entry;
    // A shown list is active at once (the player is there): a bare one holds no list box.
    std::snprintf(entry, sizeof entry, "PlayerRecordList 0x%%08X: record 0x%08X now counts %d, no list to show it",
                  static_cast<unsigned>(testworld::kCountedRecord), static_cast<int>(testworld::kCountedRecordCount));
    static const std::string recordCounted = entry;
    std::snprintf(entry, sizeof entry, "PlayerRecordList 0x%%08X: record 0x%08X goes, no list to show it",
                  static_cast<unsigned>(testworld::kCountedRecord));
    static const std::string recordGone = entry;
    // The status panel's cell lists the members of the player's proposal: the player, the other
    // members of its group (the walker, as the scripts' group query names it) and one open place;
    // it hears the walker's answer and choice and marks the walker's row.
    static const std::string memberAnswered =
        "RequestStatusPanel 0x%08X: member " + walker + " answered, its row marked";
    std::snprintf(entry, sizeof entry, "RequestStatusPanel 0x%%08X: member %s chose mask 0x%08X, its row marked",
                  walker.c_str(), static_cast<unsigned>(testworld::kAnsweredMask));
    static const std::string memberChose = entry;
    // The inspector's cell holds its list and texts, which its fed cell shows the answer in.
    static const std::string inspected = "EntityInspectorPanel 0x%08X: hears the inspection of " + walker;
    static const std::string serverMessage =
        std::string("GameElement_GlobalEventWatch 0x%08X: the message \"") +
        RefString::FromWide(RefWString(testworld::kGalleryServerMessage), 65001).CStr() + "\" is row 1";
    std::snprintf(entry, sizeof entry, "RecordListBox 0x%%08X: record 0x%08X of group * listed (1 entries)",
                  static_cast<unsigned>(testworld::scripts::kNoticesRecord));
    static const std::string recordListed = entry;
    static const std::string warded = "EffectIconList 0x%08X: read 1 effects of " + walker;
    static const std::vector<GalleryNotice> notices = {
        {0x10000142, "/notices", "TierListPanel: key 7 held"},
        {0x10000142, "/notices", "TierListPanel: the tiers of key 7 change"},
        {0x10000060, "/notices", "EntityQueuePanel: the queue's head leaves"},
        {0x10000113, "/notices", added.c_str()},
        {0x10000058, "/notices", "ActivatableEntryElement: the player's records changed"},
        {0x100000D3, "/notices", handed.c_str()},
        {0x100000D3, "/notices", "DualSlotPanelElement: id 9 finished"},
        {0x10000069, "/notices", listAdded.c_str()},
        {0x10000069, "/notices", listRemoved.c_str()},
        {0x100000B4, "/notices", keyAdded.c_str()},
        {0x100000B4, "/notices", keyRemoved.c_str()},
        {0x10000051, "/standing", "PlayerRecordViewElement: the player's record is now"},
        {0x100000D2, "/watch", "EntityWatchList: entity 0x"},
        {0x10000073, "/notices", "QueuedEntryElement: the queue is reset"},
        {0x10000073, "/notices", "QueuedEntryElement: an entry leaves the queue"},
        {0x10000007, "/notices", "EntityChoicePrompt: the player's choice"},
        {0x10000097, "/notices", "NetworkStatusGraph 0x%08X: the queue's head leaves", true},
        {0x10000084, "/notices", "RecordTrackerList 0x%08X: the queue's head leaves", true},
        {0x10000084, "/trial", "RecordTrackerList 0x%08X: the player's record notice", true},
        {0x100000CE, "/notices", "GroupFlagsPanel 0x%08X: the player's records changed", true},
        {0x100000A1, "/notices", "TargetActionPanel 0x%08X: the player's group changed", true},
        {0x100000A1, "/targets", "TargetActionPanel 0x%08X: the player's group changed", true, 2},
        {0x100001C8, "/notices", "RecordFinderPanel 0x%08X: the player's records changed", true},
        // The record finder lists the record list the server sends.
        {0x100001C8, "/finderrecords", "RecordFinderPanel 0x%08X: the player's record list came", true},
        {0x100001B0, "/notices", "MaskRequestPanel 0x%08X: the player's records changed", true},
        {0x100001C6, "/notices", "MaskRequestPanel 0x%08X: the player's records changed", true},
        // The single request sent from its button (pressed as the page opens) ends with the
        // contact record the scripts tell: the request scripts take its word.
        {0x100001B0, "/contactnotice",
         "MaskRequestPanel 0x%08X: record word 0x00000000 taken, the sent flag cleared, its button enabled", true},
        {0x10000169, "/notices", "RecordListPanel 0x%08X: the player's records changed", true},
        {0x10000169, "/records", "RecordListPanel 0x%08X: the server's record list came", true},
        {0x1000002B, "/notices", "RecordListBox 0x%08X: a record of the player's added", true},
        {0x100001E1, "/notices", "RecordSlotButton 0x%08X: a record of the player's added", true},
        {0x10000074, "/trial", "RecordDetailsView 0x%08X: the player's record notice", true},
        {0x10000035, "/trial", "RecordLogPanel 0x%08X: the player's record notice", true},
        {0x100001D9, "/area", "EventStatusElement 0x%08X: the player's area", true},
        {0x100000D6, "/area", "ClockElement 0x%08X: the player's area", true},
        {0x1000007E, "/stat", "StatValueText 0x%08X: hears the stat notices", true},
        {0x1000000F, "/ready", "RecordLogList 0x%08X: the player is ready", true},
        {0x100000B5, "/ready", "ActiveEntryDisplay 0x%08X: the player is ready", true},
        {0x100001D5, "/ready", "MountSummaryPanel 0x%08X: the player is ready", true},
        {0x100001F1, "/ready", "MountPagePopup 0x%08X: the player is ready", true},
        {0x100001D3, "/ready", "MountAppearancePanel 0x%08X: the player is ready", true},
        {0x100001D3, "/ready", "MountAppearancePanel 0x%08X: the player's set 0 is current, its button selected", true},
        {0x100001D4, "/ready", "MountDisplayPanel 0x%08X: the player is ready", true},
        {0x100001D6, "/ready", "RankTreePanel 0x%08X: the player is ready", true},
        {0x10000024, "/pet", "TrackedIdIndicator 0x%08X: the player names an id", true},
        {0x10000018, "/pet", "TrackedIdIndicator 0x%08X: the player names an id", true},
        {0x10000011, "/pet", "TrackedIdIndicator 0x%08X: the player names an id", true},
        {0x1000006E, "/pet", "TrackedIdIndicator 0x%08X: the player names an id", true},
        {0x10000005, "/pet", "TrackedIdIndicator 0x%08X: the player names an id", true},
        {0x10000052, "/pet", "PetPortraitElement 0x%08X: the player names an id", true},
        {0x10000204, "/pet", "PetPortraitElement 0x%08X: the player names an id", true},
        {0x10000009, "/pet", "ConditionalShortcutBar 0x%08X: the player names an id", true},
        {0x10000174, "/pet", "TargetedActionElement 0x%08X: the player names an id", true},
        {0x100001CD, "/pet", "TargetedActionElement 0x%08X: the player names an id", true},
        {0x10000052, "/nopet", "PetPortraitElement 0x%08X: the player's id goes", true},
        {0x10000204, "/nopet", "PetPortraitElement 0x%08X: the player's id goes", true},
        {0x100001CB, "/balance", "CurrencyBalanceElement 0x%08X: a balance of the player's", true},
        {0x10000202, "/balance", "CurrencyBalanceElement 0x%08X: a balance of the player's", true},
        {0x100001F8, "/balance", "gmCurrencyDisplay 0x%08X: a balance of the player's", true},
        {0x10000166, "/balance", "ScriptRecordText 0x%08X: a balance of the player's", true},
        {0x1000023A, "/balance", "TrackedEntityCountPanel 0x%08X: a balance of the player's", true},
        {0x10000086, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x1000011F, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x10000120, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x10000121, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x10000122, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x10000123, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x1000016D, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x10000178, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x10000179, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x1000017A, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x1000017B, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x100001B6, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x100001B9, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x100001BA, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        {0x100001E3, "/statchange", "StatDisplayElement 0x%08X: hears the player's property notices", true},
        // ui269M notices
        {0x100000D8, "/aim", aimedAtWalker.c_str(), true},
        {0x100000D8, "/aim", aimedAtPlayer.c_str(), true},
        // Notices the gallery raises on further pages
        {0x100001DB, "/eventend", "EventMemberFrame 0x%08X: the player's event ends", true},
        {0x100001D9, "/eventend", "EventStatusElement 0x%08X: the player's event ends", true},
        {0x100001AF, "/eventend", "RequestStatusPanel 0x%08X: the player's event ends", true},
        {0x100000D6, "/eventend", "ClockElement 0x%08X: the player's event ends", true},
        {0x100001FC, "/ready", "PagedEntryPanel 0x%08X: the player is ready", true},
        {0x10000213, "/ready", "PagedEntryPanel 0x%08X: the player is ready", true},
        {0x100000AD, "/statcount", "StatCountText 0x%08X: hears the player's stat counts", true},
        {0x10000067, "/closewindow", "WebPageWindow 0x%08X: a window is asked to close", true},
        {0x10000077, "/closewindow", "SurveyWindow 0x%08X: a window is asked to close", true},
        {0x10000057, "/closewindow", "BadgeGroupPanel 0x%08X: a window is asked to close", true},
        {0x100000AF, "/closewindow", "PreviewChoiceDialog 0x%08X: a window is asked to close", true},
        {0x100000AF, "/tryon", "PreviewChoiceDialog 0x%08X: an offer opened", true},
        {0x1000004C, "/kindgone", "EntityKindText 0x%08X: a kind goes", true},
        {0x1000004C, "/kinds", "EntityKindText 0x%08X: its kind is available, its text set", true},
        {0x1000007B, "/kindgone", "ModeButtonsPanel 0x%08X: a kind goes", true},
        {0x1000007B, "/kinds", "ModeButtonsPanel 0x%08X: kind 4 available, button 0x10000195 enabled", true},
        {0x1000007B, "/kinds", "ModeButtonsPanel 0x%08X: kind 5 available, button 0x10000196 enabled", true},
        {0x1000007B, "/kinds", "ModeButtonsPanel 0x%08X: kind 7 available, button 0x10000197 enabled", true},
        {0x100000C4, "/layouttext", "LayoutItemList 0x%08X: the player's text is set", true},
        {0x100000A4, "/gamecount", "RecordProgressCounter 0x%08X: the game's count", true},
        {0x1000007A, "/trackedstate", "TrackedEntityStateElement 0x%08X: the tracked entity hides", true},
        {0x1000007A, "/trackedstate", "TrackedEntityStateElement 0x%08X: the tracked entity shows", true},
        {0x100000DF, "/progressrecord", "ProgressListPanel 0x%08X: a record of the game's added", true},
        {0x100000DF, "/progressrecord", "ProgressListPanel 0x%08X: a record of the game's removed", true},
        {0x100001BC, "/trackedentry", trackedEntry.c_str(), true},
        // Notices of the game-UI classes
        {0x100001DA, "/statetexts", stateTexts.c_str(), true},
        // Notices the gallery raises on further pages
        {0x100001DF, "/notices", "BindingSlotElement 0x%08X: a record key of the player's added", true},
        {0x100001DF, "/notices", "BindingSlotElement 0x%08X: a record key of the player's cleared", true},
        {0x1000020F, "/notices", "BindingSlotElement 0x%08X: a record key of the player's added", true},
        {0x1000020F, "/notices", "BindingSlotElement 0x%08X: a record key of the player's cleared", true},
        {0x10000112, "/notices", "EntityPanel 0x%08X: a record of the player's added", true},
        {0x10000112, "/notices", "EntityPanel 0x%08X: a record of the player's removed", true},
        {0x10000061, "/area", "RadarElement 0x%08X: the player enters an area", true},
        {0x10000061, "/eventend", "RadarElement 0x%08X: the player leaves its area", true},
        {0x100000D4, "/aim", "EntityWatchFrame 0x%08X: a target notice of the player's", true},
        // Notices the gallery raises on further pages
        {0x10000061, "/notices", "RadarElement 0x%08X: the player's notice restores its saved note filter", true},
        {0x10000092, "/bindingkey", "BindingSlotElement 0x%08X: a record key of the player's added", true},
        {0x10000092, "/bindingkey", "BindingSlotElement 0x%08X: a record key of the player's cleared", true},
        {0x10000092, "/bindingunlock", "BindingSlotElement 0x%08X: unlocked, drops taken again", true},
        {0x1000009D, "/pointer", "SelectionNoticeList 0x%08X: added key ", true},
        {0x100001A2, "/records", pickerRebuilt.c_str(), true},
        {0x1000020E, "/records", "TrackedItemSlotPanel 0x%08X: the player's records refresh its 2 slots", true},
        {0x1000020C, "/records", "RecordShortcutList 0x%08X: the player's records", true},
        {0x100001CF, "/block", "NoticeCountdownElement 0x%08X: the player's notice hides it", true},
        // After "/block", whose kind 4 hides it, so that it stays shown for its fed picture.
        {0x100001CF, "/countdownnotice", "NoticeCountdownElement 0x%08X: a moment ahead, its countdown shown", true},
        {0x1000016F, "/choose", chosenOwner.c_str(), true},
        {0x100000D1, "/worldevents", "WorldEventPanel 0x%08X: the world event list", true},
        {0x100001BC, "/trackedentry", trackedEntryRemoved.c_str(), true},
        {0x100001BC, "/eventend", "TrackedEntryList 0x%08X: cleared, ", true},
        // The lines above counted against the first screen's, each naming the element that heard it.
        {0x10000142, "/notices", "TierListPanel: key 7 held (*), heard by 0x%08X", true},
        {0x10000142, "/notices", "TierListPanel: the tiers of key 7 change (*), heard by 0x%08X", true},
        {0x10000060, "/notices", "EntityQueuePanel: the queue's head leaves (*), heard by 0x%08X", true},
        {0x10000113, "/notices", addedBy.c_str(), true},
        {0x10000058, "/notices", "ActivatableEntryElement: the player's records changed, heard by 0x%08X", true},
        {0x100000D3, "/notices", handedBy.c_str(), true},
        {0x100000D3, "/notices", "DualSlotPanelElement: id 9 finished (*), heard by 0x%08X", true},
        {0x10000069, "/notices", listAddedBy.c_str(), true},
        {0x10000069, "/notices", listRemovedBy.c_str(), true},
        {0x100000B4, "/notices", keyAddedBy.c_str(), true},
        {0x100000B4, "/notices", keyRemovedBy.c_str(), true},
        {0x10000051, "/standing", "PlayerRecordViewElement: the player's record is now *, heard by 0x%08X", true},
        {0x100000D2, "/watch", "EntityWatchList: entity 0x*, heard by 0x%08X", true},
        {0x10000073, "/notices", "QueuedEntryElement: the queue is reset (*), heard by 0x%08X", true},
        {0x10000073, "/notices", "QueuedEntryElement: an entry leaves the queue (*), heard by 0x%08X", true},
        {0x10000007, "/notices", "EntityChoicePrompt: the player's choice *, heard by 0x%08X", true},
        // Notices the gallery raises on further pages
        {0x100000FB, "/rosterflags", "OwnedObjectActionPanel 0x%08X: the roster's flags notice", true},
        {0x10000129, "/counters", counterStates.c_str(), true},
        {0x10000129, "/counters", "CounterPanel 0x%08X: the count is asked again", true},
        {0x10000132, "/entries", playerEntries.c_str(), true},
        {0x10000065, "/requests", timedRequest.c_str(), true},
        {0x10000065, "/requests", choiceRequest.c_str(), true},
        {0x100000ED, "/rosternotices", "RosterPermissionsPanel 0x%08X: the roster arrives, ignored while closed", true},
        {0x100000ED, "/rosternotices",
         "RosterPermissionsPanel 0x%08X: the roster's edits are stored, ignored while closed", true},
        {0x100000ED, "/rosternotices", "RosterPermissionsPanel 0x%08X: a member is added, ignored while closed", true},
        {0x100000FC, "/choosertexts", chooserFirst.c_str(), true},
        {0x100000FC, "/choosertexts", chooserSecond.c_str(), true},
        // Notices the gallery raises on further pages
        {0x10000068, "/portalspace", "AnnouncementTextElement 0x%08X: display blocked, 0 texts pending", true},
        {0x10000068, "/portalspace", "AnnouncementTextElement 0x%08X: display allowed, 0 texts pending", true},
        // Notices the gallery raises on further pages
        {0x1000004F, "/recordstate", recordBlock.c_str(), true},
        {0x10000211, "/recordstate", recordBlock.c_str(), true},
        {0x10000212, "/recordstate", recordBlock.c_str(), true},
        // Notices the gallery raises on further pages
        {0x1000007F, "/countdowncell", countdownStarted.c_str(), true},
        {0x1000007F, "/countdowncell", countdownAdjusted.c_str(), true},
        {0x1000007F, "/countdowncell", "gmCountdownBar: 0x%08X stops in state 0x00000000, hidden", true},
        {0x10000131, "/entity", portraitOfKind.c_str(), true},
        {0x10000112, "/entity", "EntityPanel 0x%08X: the player's entity of a kind changed", true},
        {0x10000112, "/entity", entityTaskRows.c_str(), true},
        {0x10000131, "/slotdata", portraitNamed.c_str(), true},
        {0x100000D4, "/aim", frameTargetChanged.c_str(), true},
        {0x100000D4, "/aim", frameTargetNamed.c_str(), true},
        {0x100000D4, "/unwatch", frameTargetReset.c_str(), true},
        {0x100000D2, "/unwatch", watchRemoved.c_str(), true},
        {0x100000D2, "/unwatch", "EntityWatchList 0x%08X: the player's list checked again, ", true},
        {0x100000D2, "/notices", "EntityWatchList 0x%08X: the player's set of ", true},
        {0x10000217, "/catalogue", "RecordCatalogueListPanel 0x%08X: 1 records received, its list bound", true},
        {0x10000081, "/cooldowncell", slotCooldown.c_str(), true},
        // Notices the gallery raises on further pages
        {0x10000218, "/notices", "RecordOptionPicker 0x%08X: the player's records changed", true},
        {0x10000218, "/area", "RecordOptionPicker 0x%08X: the player's area", true},
        {0x10000218, "/eventend", "RecordOptionPicker 0x%08X: the player's event ends", true},
        // Notices the gallery raises on further pages
        {0x1000002D, "/actionrecords", shortcutRecords.c_str(), true},
        // Notices an existing command raises, for the classes that follow them
        {0x10000023, "/pointer", GalleryPointerLine(false), true},
        {0x1000018B, "/pointer", GalleryPointerLine(true), true},
        {0x100000E8, "/rescale", "ScaledPanel 0x%08X: a scale for element 0x*, not the element it scales", true},
        {0x10000119, "/slotdata", "PlayerRecordList 0x%08X: an entity slot changed, its records read again", true},
        // Notices the gallery raises on further pages
        {0x1000007F, "/countdownrun", countdownRuns.c_str(), true},
        // Notices nothing else in the test world raises
        {0x1000001E, "/modenotice", modeNotice.c_str(), true},
        {0x1000022C, "/entryprogress", entryProgress.c_str(), true},
        {0x1000022C, "/entryprogress", everyEntry, true},
        {0x1000022D, "/entryprogress", entryProgress.c_str(), true},
        {0x1000022D, "/entryprogress", everyEntry, true},
        {0x1000011B, "/recordslot", slotFilled.c_str(), true},
        {0x1000011B, "/recordslot", slotEmptied.c_str(), true},
        {0x10000116, "/scriptsetting", scriptSetting.c_str(), true},
        {0x10000119, "/recordcount", recordCounted.c_str(), true},
        {0x10000119, "/recordcount", recordGone.c_str(), true},
        {0x1000002B, "/recordstates", "RecordListBox 0x%08X: the records' states changed, its entries follow", true},
        {0x100001AF, "/memberanswers",
         "RequestStatusPanel 0x%08X: a proposal of 1 members' masks and 1 open places, shown", true},
        {0x100001AF, "/memberanswers", memberAnswered.c_str(), true},
        {0x100001AF, "/memberanswers", memberChose.c_str(), true},
        // The status panel hears the contact record the scripts tell too, with no answer sent.
        {0x100001AF, "/contactnotice",
         "RequestStatusPanel 0x%08X: record word 0x00000000 taken, nothing was sent, its button enabled", true},
        {0x1000007C, "/inspect", inspected.c_str(), true},
        {0x1000007C, "/inspect", "EntityInspectorPanel 0x%08X: hears a singleton's classes", true},
        {0x100000D5, "/game21", "GameElement_Game21Watch 0x%08X: hears its notice, 1 so far; 1 rows, 1 of them new",
         true},
        // The account storage "/bank" opens is of kind 2, the kind the cell's panel serves: it
        // takes the storage as its container and hears its contents. Its cell stands on the last
        // page, where the storage's window covers no page still to come.
        {0x10000161, "/bank", "BankRepositoryPanel 0x%08X: the contents of its container came", true},
        // A physics watch list counts the contact notices the chat window tells.
        {0x1000008E, "/contactnotice", "GameElement_PhysicsWatch 0x%08X: hears a contact's record, 1 so far", true},
        {0x1000008E, "/contactnotice",
         "GameElement_PhysicsWatch 0x%08X: hears a contact's record under a name, 2 so far", true},
        // A bare entity vitals cell follows the player's points and takes none while it shows no
        // entity; the vital regeneration text takes the player's point of its mode.
        {0x10000078, "/vitalpoint",
         "EntityVitalsElement 0x%08X: hears a vital point of 0x0200000000000001, not its entity's", true},
        {0x1000005F, "/vitalpoint", "VitalRegenText 0x%08X: takes the player's vital point of its mode", true},
        // The event member frame shows the member the server announces, after "/eventend".
        {0x100001DB, "/eventmember", "EventMemberFrame 0x%08X: shows the member its event names", true},
        // The group flags panel lists the player's flag set "/groupflag" tells, after "/notices"
        // cleared it.
        {0x100000CE, "/groupflag", "GroupFlagsPanel 0x%08X: the player's flags of a key changed", true},
        // The radar names the nearest destinations again as the player's area or position changes.
        {0x10000084, "/area", "RecordTrackerList 0x%08X: the radar names ", true},
        // The record lists keep the record "/listrecord" adds, after "/notices" added it and took
        // it out: each logs its second add, and draws the entry it made (GalleryEntryListFedDrawings).
        // Last in the table, so that no later command of the page takes the record out again.
        // The effect list bound to the walker reads the walker's effects again as they change.
        {0x1000021D, "/ward", warded.c_str(), true},
        // The record array list makes a row for each of the player's records its notice tells.
        {0x1000000A, "/recordarray", "RecordArrayListBox 0x%08X: the player's 1 records, 1 rows", true},
        // The message list shows the message the server displays as a row of its own.
        {0x100000E2, "/servermessage", serverMessage.c_str(), true},
        {0x10000069, "/listrecord", listAddedBy.c_str(), true, 2},
        {0x100000B4, "/listrecord", keyAddedBy.c_str(), true, 2},
        {0x1000002B, "/listrecord", recordListed.c_str(), true, 2},
    };
    return notices;
}

// The notice-fed classes whose notices no command of the test world raises on their page, each
// with what raises the notice in the game and why the page does not hear it.
struct GalleryUnraisedNotice {
    std::uint32_t classId;
    const char* notices;
    const char* reason;
};

const std::vector<GalleryUnraisedNotice>& GalleryUnraisedNotices()
{
    static const std::vector<GalleryUnraisedNotice> unraised = {
        {0x100000D2, "0x100002FD",
         "only the social window's share box raises it, on a click, and that window stands under the page: the "
         "first screen's watch list hears it (TestWorldSocialRunTest)"},
        {0x10000023, "0x100000D1, 0x1000007F",
         "nothing in the game raises 0x100000D1: the id tables (src/**/*.tsv) name it only in its family's "
         "listing, and the anchors, the popups and the selection list only subscribe to it; 0x1000007F reaches the anchor as it reaches its page's popup (the "
         "catalogue window's selection list reports the other link after \"/unpoint\"), and an anchor leaves "
         "the family's close requests: only the popup acts on them"},
        {0x1000018B, "0x100000D1", "nothing raises it, as the screen anchor's says"},
        {0x100001F5, "0x10000021, 0x100001B8",
         "it hears neither: it follows two of the player's properties; the mode value element beside it is the one "
         "that hears them"},
        {0x100001F1, "the player's mount pages (0x1D6, 0x10004A69)",
         "it marks them, and chooses a page, only for the mount display that holds it (the first such "
         "ancestor, its owner), and a cell stands under none; the display's own cell follows the player's mode"},
        {0x10000215, "0x10000218",
         "a panel subscribes only once its layout gives its medal icons and toggles, which a bare cell lacks"},
    };
    return unraised;
}

// The classes whose cells hold parts of their layout (TestWorldGallery.cpp) or whose page's
// commands reach them, and the line logged (a place for the cell element's id) once they acted:
// the script progress panel's bar took its tooltip, the one of the two numbers the test world's
// scripts give; "/progressrecord" on the progress list's page has the first screen's progress
// list and the cell's make their item for the record (TestWorldPanel.cpp), whose meter, with no
// steps from the scripts, is full, and whose step name is the one the scripts give.
struct GalleryPartLine {
    std::uint32_t classId;
    std::string line;
};

const std::vector<GalleryPartLine>& GalleryPartLines()
{
    static const std::vector<GalleryPartLine> lines = [] {
        char text[96];
        std::snprintf(text, sizeof text, "ScriptProgressPanelElement 0x%%08X: its bar tells text 0x%08X",
                      ScriptProgressBar::kCountsToken);
        std::vector<GalleryPartLine> all{{0x10000042, text}};
        std::snprintf(text, sizeof text, "ProgressMeterPanel 0x%08X: record %u at step 0 fills its meter to 1.00",
                      ProgressListPanel::kItemElement, static_cast<unsigned>(testworld::kProgressRecord));
        all.push_back({0x100000DF, text});
        std::snprintf(text, sizeof text, "ProgressMeterPanel 0x%08X: step 0 is named \"%s\"", ProgressListPanel::kItemElement,
                      RefString::FromWide(RefWString(testworld::kProgressStepName), 65001).CStr());
        all.push_back({0x100000DF, text});
        return all;
    }();
    return lines;
}

class TestWorldGalleryScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::PrepareClientDisplay(
                m_ownDisplay, m_display, GalleryPlace::kScreenWidth, GalleryPlace::kScreenHeight, kGalleryStepLimit);
            !why.empty())
            GTEST_SKIP() << why;
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kGalleryStepLimit);
    }

    void EnterWorld()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        // The scripts' requests, "/gallery" among them.
        testworld::AnswerTestWorldRolls(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        // Each error and warning line of the client's says so in the log.
        options.environment.emplace_back("QORIN_LOG_LEVEL_MARKS", "1");
        ASSERT_TRUE(
            m_client.Start(QORIN_CLIENT_BINARY,
                           {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                           Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kGalleryStepLimit, m_window))
            << Everything();
    }

    testsupport::Picture Shot(const std::string& label)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kGalleryPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-gallery-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    // A '*' in the text stands for any run of characters within one line: the lines holding each
    // part in order are counted.
    int CountInLog(const std::string& text) const
    {
        const std::string log = Log();
        int count = 0;
        if (text.find('*') == std::string::npos) {
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++count;
            return count;
        }
        std::vector<std::string> parts;
        for (std::size_t from = 0;;) {
            const std::size_t star = text.find('*', from);
            parts.push_back(text.substr(from, star == std::string::npos ? std::string::npos : star - from));
            if (star == std::string::npos) break;
            from = star + 1;
        }
        for (std::size_t begin = 0; begin < log.size();) {
            std::size_t end = log.find('\n', begin);
            if (end == std::string::npos) end = log.size();
            const std::string_view line(log.data() + begin, end - begin);
            std::size_t at = 0;
            bool all = true;
            for (const std::string& part : parts) {
                const std::size_t found = line.find(part, at);
                if (found == std::string_view::npos) {
                    all = false;
                    break;
                }
                at = found + part.size();
            }
            count += all ? 1 : 0;
            begin = end + 1;
        }
        return count;
    }

    // Waits until the log holds the text at least `times` times (true), the limit (stretched as
    // every scenario wait is) passes or the client ends (false). A wait that gives up says on
    // standard error what it waited for, how often it saw it, and the log's last lines.
    bool WaitForCount(const std::string& text, int times, std::chrono::milliseconds limit = kGalleryStepLimit)
    {
        const auto began = std::chrono::steady_clock::now();
        bool ended = false;
        for (const auto end = testsupport::Deadline(limit);; std::this_thread::sleep_for(100ms)) {
            if (CountInLog(text) >= times) return true;
            if (ended || std::chrono::steady_clock::now() >= end) break;
            // One more look once it ended: its last lines may have come with its end.
            ended = !m_client.IsRunning();
        }
        const std::string log = Log();
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        std::fprintf(stderr,
                     "Waited %lld ms (a limit of %lld ms, %lld ms stretched by %.2f) for \"%s\" %d times in %s: %s, "
                     "seen %d times; its last lines:\n%s\n",
                     static_cast<long long>(waited.count()), static_cast<long long>(testsupport::Scaled(limit).count()),
                     static_cast<long long>(limit.count()), testsupport::TestTimeScale(), text.c_str(), times,
                     LogPath().c_str(), ended ? "the client ended first" : "not as often", CountInLog(text),
                     testsupport::LastLines(log).c_str());
        return false;
    }

    // "/gallery" typed in the chat line and sent.
    void TypeGallery() { Type("/gallery"); }

    void Type(const char* command)
    {
        constexpr unsigned long kReturnKey = 0xFF0D;
        const std::size_t focusedBefore = testsupport::TextCount(LogPath(), "ChatWindow: input line has the keyboard focus").Count();
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKey));
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "ChatWindow: input line has the keyboard focus", focusedBefore, m_client, kGalleryStepLimit))
            << Everything();
        // The scripts run the command they registered: a line that went out as chat, or that the
        // chat line refused, runs none of that name.
        const std::string typed(command);
        const std::string ran = "Chat commands: the scripts run \"" +
                                typed.substr(1, typed.find(' ') == std::string::npos ? std::string::npos : typed.find(' ') - 1) +
                                "\"";
        const std::size_t ranBefore = testsupport::TextCount(LogPath(), ran).Count();
        // The chat line logs its send once the command it ran returned: by then every notice the
        // command raised there has reached its elements, and they have logged what they heard.
        constexpr char kSent[] = "ChatWindow: sent a line of ";
        const std::size_t sentBefore = testsupport::TextCount(LogPath(), kSent).Count();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, command));
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKey));
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), ran, ranBefore, m_client, kGalleryStepLimit))
            << "\"" << command << "\" did not reach the scripts: the line went out as chat or was refused\n"
            << Everything();
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), kSent, sentBefore, m_client, kGalleryStepLimit))
            << "\"" << command << "\": the chat line did not finish its send\n"
            << Everything();
    }

    // The notices whose sources are the client's own and no chat command's, raised from those
    // sources while the page of a cell that hears them is open; each cell's line once it heard:
    // - the selection list of the record catalogue's window (made with the first screen, hidden)
    //   takes each link as an item and, the second time, as its selection, which it reports as
    //   0x1000007F: "/unpoint" twice has it report the other link, and the pointer popup, which
    //   "/pointer" on its page had point for the first, hides;
    // - the lock key (5) runs the game's command that flips the player's option locking the
    //   shortcut bars and tells them (0x1000012F): the bar's cell, which follows that option,
    //   locks and frees itself;
    // - the server moves the given item through two container slots under the mode value's flags
    //   and back to its backpack slot: the inventory watcher's item notices of the moves
    //   (0x10000021 with the item, 0x100001B8 with none) reach the mode value's cell;
    // - the server gives the player another mount mode (1, then 2): the mount summary's cell sets
    //   its mode indicator's state by it, and the mount display's cell selects that page; and
    //   another current mount set (1): the mount appearance panel's cell selects that set's button;
    // - the options window's keys page (O, its fifth tab) clears quick slot 1's key and its Undo
    //   puts it back: the key binding row tells each change (0x10000093), and the key label's
    //   cell, which shows that slot's key, empties and shows it again.
    void RaiseOwnSourceNotices(const testworld::GalleryPage& page, const testworld::GalleryCell& cell,
                               std::vector<std::string>& heard)
    {
        char line[192];
        if (cell.classId == PointerPopupPanel::kClassId) {
            std::snprintf(line, sizeof line, "PointerPopupPanel: element 0x%08X hidden from 0x%08X", cell.element,
                          static_cast<unsigned>(testworld::scripts::kPointerLink));
            const int before = CountInLog(line);
            for (int i = 0; i < 3 && CountInLog(line) == before; ++i) {
                ASSERT_NO_FATAL_FAILURE(Type("/unpoint"));
                // A miss here is no failure yet: the loop sends "/unpoint" once more, and the check
                // after it fails when no try reached the popup.
                if (i > 0) WaitForCount(line, before + 1, std::chrono::milliseconds(5s));
            }
            EXPECT_GT(CountInLog(line), before) << page.family << ": the selection list's report did not reach the popup";
            std::printf("Gallery %s notices: 0x%08X \"%s\" after the selection list's report\n", page.family.c_str(),
                        cell.classId, line);
            heard.emplace_back(line);
            // The first "/unpoint" hides the page's anchor, which "/pointer" showed.
            for (const testworld::GalleryCell& anchor : page.cells)
                if (anchor.classId == ScreenAnchorElement::kClassId) {
                    std::snprintf(line, sizeof line, "ScreenAnchorElement: element 0x%08X hidden, it showed for ",
                                  anchor.element);
                    heard.emplace_back(line);
                }
        } else if (cell.classId == ShortcutBar::kClassId) {
            for (const char* state : {"on", "off"}) {
                std::snprintf(line, sizeof line, "ShortcutBar 0x%08X: the player's lock 0x%08X is %s", cell.element,
                              static_cast<unsigned>(testworld::kLockBarsOption), state);
                const int before = CountInLog(line);
                ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kGalleryLockKey));
                EXPECT_TRUE(WaitForCount(line, before + 1, kGalleryOwnSourceLimit))
                    << page.family << ": the lock key did not reach the bar";
                std::printf("Gallery %s notices: 0x%08X \"%s\" after the lock key\n", page.family.c_str(),
                            cell.classId, line);
            }
        } else if (cell.classId == ModeValueElement::kClassId) {
            // The server moves the item once the inventory watcher holds it.
            EXPECT_TRUE(WaitForLog(testworld::StackItemFiledLine()))
                << page.family << ": the held stack item did not come";
            for (const std::uint32_t code : testworld::kGalleryModeValueSlots)
                testworld::SendItemSlotCode(m_server, testworld::kStackItem, code);
            testworld::SendItemSlotCode(m_server, testworld::kStackItem, testworld::kStackItemSlot);
            std::snprintf(line, sizeof line, "ModeValueElement 0x%08X: an item notice of mode 2's flags, no object: shows 0.0",
                          cell.element);
            EXPECT_TRUE(WaitForCount(line, 1, kGalleryOwnSourceLimit))
                << page.family << ": the item moves did not reach the mode value";
            std::printf("Gallery %s notices: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, line);
            std::snprintf(line, sizeof line, "ModeValueElement 0x%08X: an item notice of mode 2's flags for 0x%016llX",
                          cell.element, static_cast<unsigned long long>(testworld::kStackItem));
            EXPECT_TRUE(WaitForCount(line, 1, kGalleryOwnSourceLimit))
                << page.family << ": the item's own notice did not reach the mode value";
            std::printf("Gallery %s notices: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, line);
        } else if (cell.classId == ActionKeyLabel::kClassId) {
            ASSERT_NO_FATAL_FAILURE(RebindOnTheKeysPage(page, cell));
        } else if (cell.classId == MountAppearancePanel::kClassId) {
            testworld::SendPlayerProperty(m_server, MountAppearancePanel::kCurrentSet, PropertyType::Int,
                                          [](PropertyValue& value) { value.SetInt(1); });
            std::snprintf(line, sizeof line, "MountAppearancePanel 0x%08X: the player's set 1 is current, its button selected",
                          cell.element);
            EXPECT_TRUE(WaitForCount(line, 1, kGalleryOwnSourceLimit))
                << page.family << ": the player's current set did not reach its cell";
            std::printf("Gallery %s notices: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, line);
        } else if (cell.classId == MountSummaryPanel::kClassId || cell.classId == MountDisplayPanel::kClassId) {
            m_mountMode = m_mountMode == 1 ? 2 : 1;
            const std::uint32_t mode = m_mountMode;
            testworld::SendPlayerProperty(m_server, MountSummaryPanel::kMode, PropertyType::Enum,
                                          [mode](PropertyValue& value) { value.SetEnum(mode); });
            if (cell.classId == MountSummaryPanel::kClassId)
                std::snprintf(line, sizeof line, "MountSummaryPanel 0x%08X: the player's mode %u, its indicator in state 0x%08X",
                              cell.element, mode,
                              static_cast<unsigned>(mode == 1 ? MountSummaryPanel::kModeOne : MountSummaryPanel::kModeTwo));
            else
                std::snprintf(line, sizeof line,
                              "MountDisplayPanel 0x%08X: the player's mode %u selects its page, mode indicator state 0x%08X",
                              cell.element, mode,
                              static_cast<unsigned>(mode == 1 ? MountDisplayPanel::kPageOneState
                                                              : MountDisplayPanel::kPageTwoState));
            EXPECT_TRUE(WaitForCount(line, 1, kGalleryOwnSourceLimit))
                << page.family << ": the player's mount mode did not reach its cell";
            std::printf("Gallery %s notices: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, line);
        }
    }

    void RebindOnTheKeysPage(const testworld::GalleryPage& page, const testworld::GalleryCell& cell)
    {
        using F = testworld::OptionsFrame;
        using K = testworld::KeyRowPlace;
        constexpr unsigned long kOptionsKey = 0x006F; // O
        constexpr int kKeysTab = 4;                  // the tabs' fifth button
        const auto click = [&](int x, int y) { EXPECT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y)); };
        const std::string opened = "OptionsWindow: opened", closed = "OptionsWindow: closed";
        const std::string relabelled = "ShortcutBar: entry 0 shows the key of shortcut " + std::to_string(testworld::kQuickSlot) + " again";
        char shown[128];
        std::snprintf(shown, sizeof shown, "ActionKeyLabel: action 0x%08X shows \"1\"",
                      static_cast<unsigned>(testworld::kQuickSlotAction));
        const int rowX = F::kX + F::kListX, rowY = F::kY + F::kListY;
        int before = CountInLog(opened);
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsKey));
        ASSERT_TRUE(WaitForCount(opened, before + 1, kGalleryOwnSourceLimit)) << page.family << ": O opened no options window";
        // The tabs take clicks once the window is drawn: its frame's colour over a third of it.
        const std::string optionsWhat = page.family + ": the options window drawn over the page";
        const testsupport::Picture graphics =
            testsupport::PictureUntil([&] { return Shot(page.family + "-options"); },
                                      [&](const testsupport::Picture& shot) {
                                          return GalleryColourPixels(shot, F::kX, F::kY, F::kWidth, F::kHeight,
                                                                     F::kColour) >= F::kWidth * F::kHeight / 3;
                                      },
                                      optionsWhat.c_str(), kGalleryOwnSourceLimit);
        click(F::kX + F::kTabsX + (kKeysTab % F::kTabsPerLine) * F::kTabWidth + F::kTabWidth / 2,
              F::kY + F::kTabsY + (kKeysTab / F::kTabsPerLine) * F::kTabHeight + F::kTabHeight / 2);
        // The row's buttons take clicks once the keys page shows in place of the graphics page it
        // opened on: its first row changed, with the slot's label and its key.
        const auto lit = [&](const testsupport::Picture& shot, int left, int width) {
            int count = 0;
            for (int y = std::max(rowY, 0); y < rowY + F::kRowHeight && y < shot.height; ++y)
                for (int x = std::max(left, 0); x < left + width && x < shot.width; ++x)
                    count += std::min({shot.At(x, y)[0], shot.At(x, y)[1], shot.At(x, y)[2]}) > 200 ? 1 : 0;
            return count;
        };
        const std::string keysWhat = page.family + ": the options window's keys page, quick slot 1's row with its key";
        const testsupport::Picture keys =
            testsupport::PictureUntil([&] { return Shot(page.family + "-keys"); },
                                      [&](const testsupport::Picture& shot) {
                                          return GalleryChangedPixels(graphics, shot, rowX, rowY, F::kListWidth,
                                                                      F::kRowHeight) > kGalleryDrawnPixels &&
                                                 lit(shot, rowX, K::kFirstKeyX) >= 20 &&
                                                 lit(shot, rowX + K::kFirstKeyX, K::kKeyWidth) >= 4;
                                      },
                                      keysWhat.c_str(), kGalleryOwnSourceLimit);
        std::printf("Gallery %s: the keys page's first row: %d pixels changed from the graphics page, %d label "
                    "pixels, %d key pixels\n",
                    page.family.c_str(), GalleryChangedPixels(graphics, keys, rowX, rowY, F::kListWidth, F::kRowHeight),
                    lit(keys, rowX, K::kFirstKeyX), lit(keys, rowX + K::kFirstKeyX, K::kKeyWidth));
        // Clear: the binding row tells the change; the bar's entry and the label lose the key.
        before = CountInLog(relabelled);
        click(rowX + K::kClearX + K::kClearWidth / 2, rowY + F::kRowHeight / 2);
        EXPECT_TRUE(WaitForCount(relabelled, before + 1, kGalleryOwnSourceLimit)) << page.family << ": Clear told no change";
        // Undo: the key comes back, and the label shows it again.
        before = CountInLog(shown);
        click(rowX + F::kUndoX + F::kButtonWidth / 2, rowY + F::kButtonsY + F::kButtonHeight / 2);
        EXPECT_TRUE(WaitForCount(shown, before + 1, kGalleryOwnSourceLimit))
            << page.family << ": the key label did not show the key Undo put back";
        std::printf("Gallery %s notices: 0x%08X \"%s\" after the keys page's Clear and Undo\n", page.family.c_str(),
                    cell.classId, shown);
        before = CountInLog(closed);
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsKey));
        ASSERT_TRUE(WaitForCount(closed, before + 1, kGalleryOwnSourceLimit)) << page.family << ": O left the options window open";
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kGalleryStepLimit), 0) << Everything();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-gallery.log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
    testsupport::XWindowInfo m_window;
    int m_shots = 0;
    // The player's mount mode the server gave last (none yet).
    std::uint32_t m_mountMode = 0;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

} // namespace gallery_run_test

using namespace gallery_run_test;

TEST_F(TestWorldGalleryScenario, everyGalleryPageShouldShowEachOfItsClassesCellsInsideTheScreen)
{
    const std::vector<testworld::GalleryPage> pages = testworld::GalleryPages();
    // The stack item, which the inventory watcher holds once it comes: the server moves it while
    // the mode value's page shows.
    testworld::QueueHeldStackItem(m_server, testworld::kGivenItemIcon);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The player's state the state countdown's cell shows in.
    testworld::SendPlayerProperty(m_server, testworld::GalleryPlayerState, PropertyType::Enum,
                                  [](PropertyValue& state) { state.SetEnum(4); });
    // What the text and meter cells show of the player: its kind, the seconds a countdown counts,
    // and its value against its maximum.
    testworld::SendPlayerProperty(m_server, testworld::kGalleryPlayerKind, PropertyType::Enum,
                                  [](PropertyValue& kind) { kind.SetEnum(testworld::kGalleryPlayerKindValue); });
    testworld::SendPlayerProperty(m_server, testworld::kGalleryPlayerSeconds, PropertyType::Float,
                                  [](PropertyValue& seconds) { seconds.SetFloat(testworld::kGalleryPlayerSecondsValue); });
    testworld::SendPlayerValueMaximum(m_server, 100000);
    testworld::SendPlayerValue(m_server, 25000);
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    // The pages open on what the server gave: its values came in the order it sent them, so the
    // first screen's meter taking the last one against its maximum tells that all came.
    EXPECT_TRUE(WaitForCount("PlayerPropertyMeter *: the player's value 25000, between 0 and 100000", 1))
        << "the player's value and maximum did not reach the first screen's meter";
    const testsupport::Picture hidden = Shot("hidden");
    ASSERT_GT(hidden.width, 0);
    // The first screen's notice-fed elements hear each command once before any page opens: what
    // each line counts for one command without the gallery (each command's send has finished as
    // Type returns, so every line its notices raise is in the log by then).
    const std::vector<GalleryNotice>& notices = GalleryNotices();
    std::map<std::string, int> typed;
    for (const GalleryNotice& notice : notices)
        if (!notice.byElement && typed.emplace(notice.command, 1).second) {
            ASSERT_NO_FATAL_FAILURE(Type(notice.command));
            for (const GalleryNotice& heard : notices)
                if (!heard.byElement && heard.command == std::string(notice.command)) {
                    EXPECT_TRUE(WaitForCount(heard.heard, 1))
                        << "the first screen did not log \"" << heard.heard << "\"";
                }
        }
    std::map<std::string, int> alone;
    for (const GalleryNotice& notice : notices)
        if (!notice.byElement) alone[notice.heard] = CountInLog(notice.heard);
    // No page is made before the player opens one.
    EXPECT_NE(Log().find("the first screen's panel holds 92 registered game class elements: 92 built, 0 stand-ins"),
              std::string::npos)
        << Log();
    const auto cellDrew = [&](const testsupport::Picture& before, const testsupport::Picture& shot,
                              const testworld::GalleryCell& cell) {
        return GalleryChangedPixels(before, shot, cell.x, cell.y, GalleryPlace::kCellWidth,
                                    GalleryPlace::kCaptionHeight) > 0;
    };
    std::map<std::string, std::pair<int, int>> counts;
    std::map<std::string, std::string> failed;
    std::vector<std::string> order;
    std::map<std::string, std::string> notDrawn;
    struct Blank {
        std::string id;
        const char* reason;
        bool drewAnyway;
        UIElementID element;
    };
    std::vector<Blank> blank;
    std::size_t drawingCells = 0; // the cells whose class must draw as its page shows
    std::size_t fedCells = 0;     // and those that must draw once their page's command came
    std::size_t lateValueCells = 0; // of those, the ones drawing the scripts' late answer
    // The classes an owner in another cell made and filled: those that drew there in their own
    // rows as the owner's page showed, and those that did not.
    std::map<std::string, std::string> ownedDrew, ownedBlank;
    std::vector<std::uint32_t> ownedRead;
    std::map<std::string, std::string> past; // the classes drawing past their frame, into the rest of their cell
    std::map<std::string, std::string> notShown; // the cells whose backdrop did not show: the world shows through
    // The query family's classes that took the scripts' late answer on their page, and those that did not.
    std::map<std::string, std::string> lateAnswered, lateMissed;
    // The classes that draw a bare answer: those whose value drew once it came, and those whose
    // area did not go from blank to drawn; and the classes whose display needs more than the bare
    // answer.
    std::map<std::string, std::string> valueDrew, valueBlank, valueElsewhere;
    // The classes that drew the data their page's commands brought, and those that did not.
    std::map<std::string, std::string> fedDrew, fedBlank;
    // The cells that never waited for it, and how the others waited (their load root).
    std::map<std::string, std::string> notWaiting;
    std::map<std::string, int> waitedHow;
    testsupport::Picture lastShot;
    // The lines the cells log as the notices RaiseOwnSourceNotices raises reach them.
    std::vector<std::string> ownSourceLines;
    // Those the query lists log as their display makes their answer's rows.
    std::vector<std::string> queryListLines;
    // Where the gallery's part of the log begins.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const testworld::GalleryPage& page = pages[i];
        ASSERT_NO_FATAL_FAILURE(TypeGallery());
        // The first picture in which every cell drew, however late a loaded machine draws it; the
        // last one when the limit passes.
        const auto drawnCells = [&](const testsupport::Picture& shot) {
            int count = 0;
            for (const testworld::GalleryCell& cell : page.cells)
                count += GalleryCaptionDrew(shot, cell) && GalleryCellShown(shot, cell) ? 1 : 0;
            return count;
        };
        const std::string pageName = page.family + "-" + std::to_string(page.part);
        const std::string shownWhat =
            "page " + pageName + ": every cell's caption on its backdrop, and each drawing class's own area drawn";
        const testsupport::Picture shown = testsupport::PictureUntil(
            [&] { return Shot(pageName); },
            [&](const testsupport::Picture& shot) {
                return drawnCells(shot) == static_cast<int>(page.cells.size()) &&
                       std::all_of(page.cells.begin(), page.cells.end(), [&](const testworld::GalleryCell& cell) {
                           return !GalleryDraws(cell.classId) || GalleryOwnAreaDrew(shot, cell);
                       });
            },
            shownWhat.c_str(), std::chrono::milliseconds(15s));
        if (!counts.count(page.family)) order.push_back(page.family);
        auto& [drawn, all] = counts[page.family];
        for (const testworld::GalleryCell& cell : page.cells) {
            ++all;
            if (GalleryCaptionDrew(shown, cell)) {
                ++drawn;
            } else {
                char id[16];
                std::snprintf(id, sizeof id, "0x%08X", cell.classId);
                failed[page.family] += (failed[page.family].empty() ? "" : ", ") + std::string(id);
            }
        }
        lastShot = shown;
        // Each class that draws changed its own area; the others are told built by the log.
        for (const testworld::GalleryCell& cell : page.cells) {
            const bool draws = GalleryDraws(cell.classId), drew = GalleryOwnAreaDrew(shown, cell);
            drawingCells += draws ? 1 : 0;
            char id[16];
            std::snprintf(id, sizeof id, "0x%08X", cell.classId);
            if (!GalleryCellShown(shown, cell))
                notShown[page.family] += (notShown[page.family].empty() ? "" : ", ") + std::string(id);
            else if (GalleryDrewPastFrame(shown, cell))
                past[page.family] += (past[page.family].empty() ? "" : ", ") + std::string(id) + " (" +
                                     std::to_string(GalleryOutsideFrame(shown, cell).beside) + " pixels beside, " +
                                     std::to_string(GalleryOutsideFrame(shown, cell).below) + " below)";
            if (draws && !drew) {
                notDrawn[page.family] += (notDrawn[page.family].empty() ? "" : ", ") + std::string(id);
            } else if (!draws && GalleryFedDrawingOf(cell.classId) == nullptr &&
                       GalleryShownBetweenOf(cell.classId) == nullptr &&
                       testworld::FindGalleryQueryListFed(cell.classId) == nullptr &&
                       !GalleryDrawsLateValue(cell.classId) &&
                       testworld::FindGalleryOwnedDrawing(cell.classId) == nullptr &&
                       testworld::FindGalleryOwnerWindowDrawing(cell.classId) == nullptr) {
                const GameUIClassRow* row = FindGameUIClassRow(cell.classId);
                blank.push_back(
                    {id, row != nullptr ? GalleryBlankReason(*row) : "not in the class table", drew, cell.element});
            }
        }
        // The classes the owners in this page's cells made drew in their own rows of their owner's
        // element: a good part of those rows shows their colour.
        // Those fed by the page's commands are read once the commands were heard, and must not have
        // drawn before.
        const auto readOwned = [&](const testsupport::Picture& shot, bool fed) {
            for (const testworld::GalleryCell& cell : page.cells)
                for (const testworld::GalleryOwnedDrawing& owned : testworld::GalleryOwnedDrawings()) {
                    if (owned.ownerClassId != cell.classId || owned.fed != fed) continue;
                    const int left = std::max(cell.x, kGalleryScreenEdgeColumns),
                              top = cell.y + GalleryPlace::kCaptionHeight + owned.top;
                    const int width = cell.x + GalleryPlace::kElementWidth - left;
                    const int pixels = GalleryColourPixels(shot, left, top, width, owned.height, owned.colour);
                    const int before =
                        fed ? GalleryColourPixels(shown, left, top, width, owned.height, owned.colour) : 0;
                    char id[16];
                    std::snprintf(id, sizeof id, "0x%08X", owned.classId);
                    std::printf(
                        "Gallery %s: 0x%08X in the cell of its owner 0x%08X: %d pixels of its colour in its rows"
                        "%s\n",
                        page.family.c_str(), owned.classId, owned.ownerClassId, pixels,
                        fed ? (" once fed (" + std::to_string(before) + " as the page opened)").c_str() : "");
                    const bool drew = pixels >= width * owned.height / 3 && before < width * owned.height / 10;
                    std::string& names = drew ? ownedDrew[page.family] : ownedBlank[page.family];
                    names += (names.empty() ? "" : "; ") + std::string(id) + " " + owned.draws;
                    ownedRead.push_back(owned.classId);
                }
        };
        readOwned(shown, false);
        // A page with notice-fed classes hears their commands while it is open: each of its
        // classes logs what it heard, naming its element or once more than the first screen's
        // elements alone do.
        // The target action panel offers the group's next target only to a player in its ready
        // mode who took the group's target: the server gives both before the page's "/targets"
        // tells the group changed.
        if (std::any_of(page.cells.begin(), page.cells.end(), [](const testworld::GalleryCell& cell) {
                return cell.classId == TargetActionPanel::kClassId;
            }))
            testworld::SendTargetActionReadiness(m_server);
        // The property shortcut list shows the entries of the player's list its cell names, which
        // the server gives only now.
        if (std::any_of(page.cells.begin(), page.cells.end(), [](const testworld::GalleryCell& cell) {
                return testworld::GalleryShortcutListFed(cell.classId);
            }))
            testworld::SendGalleryShortcutEntries(m_server);
        // The conditional shortcut bar shows only while the player takes part; it reads that bool
        // as it hears the player name its companion ("/pet"), so the server gives it before.
        if (std::any_of(page.cells.begin(), page.cells.end(), [](const testworld::GalleryCell& cell) {
                return cell.classId == ConditionalShortcutBar::kClassId;
            }))
            testworld::SendPlayerProperty(m_server, testworld::kTakesPartProperty, PropertyType::Bool,
                                          [](PropertyValue& value) { value.SetBool(true); });
        // The entity panel shows the player in task mode: the server tells that the player runs
        // tasks before the page's "/entity" names the player the panel's entity.
        if (std::any_of(page.cells.begin(), page.cells.end(), [](const testworld::GalleryCell& cell) {
                return cell.classId == testworld::EntityPanelPlace::kClass;
            }))
            testworld::SendPlayerProperty(m_server, testworld::kPlayerRunsTasksProperty, PropertyType::Bool,
                                          [](PropertyValue& value) { value.SetBool(true); });
        // The single request panel's request is sent from its button before the page's commands,
        // and the button then shows the request sent.
        for (const testworld::GalleryCell& cell : page.cells)
            if (cell.classId == SingleRequestPanel::kClassId) {
                ASSERT_TRUE(testsupport::ClickInWindow(
                    m_display, m_window.id, 1, cell.x + GalleryPlace::kElementWidth / 2,
                    cell.y + GalleryPlace::kCaptionHeight + GalleryPlace::kElementHeight / 2));
                char line[128];
                std::snprintf(line, sizeof line, "MaskRequestPanel 0x%08X: the request sent, its button disabled",
                              static_cast<unsigned>(cell.element));
                EXPECT_TRUE(WaitForCount(line, 1))
                    << page.family << ": the single request was not sent (\"" << line << "\")";
                std::printf("Gallery %s parts: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, line);
            }
        std::vector<std::string> commands;
        for (const GalleryNotice& notice : notices)
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == notice.classId &&
                    std::find(commands.begin(), commands.end(), notice.command) == commands.end())
                    commands.push_back(notice.command);
        for (const GalleryUnheard& unheard : GalleryUnheardNotices())
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == unheard.classId && unheard.unheard != nullptr &&
                    std::find(commands.begin(), commands.end(), unheard.command) == commands.end())
                    commands.push_back(unheard.command);
        for (const std::string& command : commands) {
            ASSERT_NO_FATAL_FAILURE(Type(command.c_str()));
            ++typed[command];
            // Once one class waited in vain the command has had its time: the others are read as
            // the log stands.
            bool waitedInVain = false;
            for (const GalleryNotice& notice : notices)
                for (const testworld::GalleryCell& cell : page.cells)
                    if (cell.classId == notice.classId && command == notice.command) {
                        const std::string heard = GalleryHeardLine(notice, cell.element);
                        const int times = notice.byElement ? notice.times : alone[heard] * typed[command] + 1;
                        const bool logged = waitedInVain ? CountInLog(heard) >= times : WaitForCount(heard, times);
                        waitedInVain = waitedInVain || !logged;
                        EXPECT_TRUE(logged) << page.family << ": 0x" << std::hex << notice.classId << std::dec
                                            << " did not log \"" << heard << "\" on its page";
                    }
            // The cells that draw only until a later command of the page takes it away are read now.
            for (const testworld::GalleryCell& cell : page.cells) {
                const GalleryShownBetween* between = GalleryShownBetweenOf(cell.classId);
                if (between == nullptr || command != between->command) continue;
                char betweenWhat[160];
                std::snprintf(betweenWhat, sizeof betweenWhat, "page %s: 0x%08X's own area drawn after \"%s\"",
                              pageName.c_str(), cell.classId, command.c_str());
                const testsupport::Picture betweenShot = testsupport::PictureUntil(
                    [&] { return Shot(pageName + "-between"); },
                    [&](const testsupport::Picture& shot) { return GalleryOwnAreaDrew(shot, cell); }, betweenWhat,
                    std::chrono::milliseconds(15s));
                ++fedCells;
                char id[16];
                std::snprintf(id, sizeof id, "0x%08X", cell.classId);
                const bool before = GalleryOwnAreaDrew(shown, cell), after = GalleryOwnAreaDrew(betweenShot, cell);
                std::string& names = !before && after ? fedDrew[page.family] : fedBlank[page.family];
                names += (names.empty() ? "" : "; ") + std::string(id) + " " + between->draws +
                         (before ? " (drew before its data came)" : "") + (after ? "" : " (not drawn once it came)");
                if (GalleryDrewPastFrame(betweenShot, cell))
                    past[page.family] += (past[page.family].empty() ? "" : ", ") + std::string(id) + " once fed (" +
                                         std::to_string(GalleryOutsideFrame(betweenShot, cell).beside) +
                                         " pixels beside, " + std::to_string(GalleryOutsideFrame(betweenShot, cell).below) +
                                         " below)";
            }
        }
        // The server gives the player's values the page's cells draw (none before their page),
        // once each, and each class logs what it took.
        for (const GalleryPageValue& given : GalleryPageValues())
            if (std::any_of(page.cells.begin(), page.cells.end(),
                            [&](const testworld::GalleryCell& cell) { return cell.classId == given.classId; }) &&
                std::none_of(GalleryPageValues().data(), &given, [&](const GalleryPageValue& earlier) {
                    return earlier.property == given.property &&
                           std::any_of(page.cells.begin(), page.cells.end(), [&](const testworld::GalleryCell& cell) {
                               return cell.classId == earlier.classId;
                           });
                })) {
                const auto send = [&](std::int32_t shown) {
                    const auto fill = [&given, shown](PropertyValue& value) {
                        if (given.type == PropertyType::Bool)
                            value.SetBool(shown != 0);
                        else if (given.type == PropertyType::InstanceID)
                            value.SetInstanceID(given.instance);
                        else if (given.type == PropertyType::Enum)
                            value.SetEnum(static_cast<std::uint32_t>(shown));
                        else if (given.type == PropertyType::Bitfield32)
                            value.SetBitfield32(static_cast<std::uint32_t>(shown));
                        else
                            value.SetInt(shown);
                    };
                    testworld::SendPlayerProperty(m_server, given.property, given.type, fill);
                };
                if (given.changedFrom) send(static_cast<std::int32_t>(*given.changedFrom));
                send(given.value);
            }
        for (const GalleryPageValue& given : GalleryPageValues())
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == given.classId && !given.taken.empty()) {
                    char line[192];
                    std::snprintf(line, sizeof line, given.taken.c_str(), cell.element);
                    EXPECT_TRUE(WaitForCount(line, 1, kGalleryOwnSourceLimit))
                        << page.family << ": the player's value 0x" << std::hex << given.property << " did not reach 0x"
                        << given.classId << std::dec << " (\"" << line << "\")";
                    std::printf("Gallery %s notices: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, line);
                }
        // The value choice menu made its items from its record's choices: a press opens its
        // pop-up below it, a press on the first item chooses it, and its label shows the choice.
        for (const testworld::GalleryCell& cell : page.cells)
            if (cell.classId == ValueChoiceMenu::kClassId) {
                const int menuTop = cell.y + GalleryPlace::kCaptionHeight;
                char popupShown[64];
                std::snprintf(popupShown, sizeof popupShown, "UI window 0x%08X shown at ",
                              static_cast<unsigned>(testworld::kGalleryValueChoicePopup));
                const int popupsBefore = CountInLog(popupShown);
                ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1,
                                                       cell.x + GalleryPlace::kElementWidth / 2,
                                                       menuTop + GalleryPlace::kElementHeight / 2));
                // Its items take the press once the pop-up came on screen.
                EXPECT_TRUE(WaitForCount(popupShown, popupsBefore + 1, kGalleryOwnSourceLimit))
                    << page.family << ": the press on the value choice menu opened no pop-up";
                ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, cell.x + 8,
                                                       menuTop + GalleryPlace::kElementHeight + 4));
                std::printf("Gallery %s parts: 0x%08X pressed, then the first item of its pop-up\n",
                            page.family.c_str(), cell.classId);
            }
        // The cells whose class draws the data its page's commands brought: blank as the page
        // opened, drawn now, and inside their frames.
        if (std::any_of(page.cells.begin(), page.cells.end(), [](const testworld::GalleryCell& cell) {
                return GalleryFedDrawingOf(cell.classId) != nullptr;
            })) {
            const std::string fedWhat =
                "page " + pageName + ": the own area of each cell fed by the page's commands drawn once they came";
            const testsupport::Picture fedShot = testsupport::PictureUntil(
                [&] { return Shot(pageName + "-fed"); },
                [&](const testsupport::Picture& shot) {
                    return std::all_of(page.cells.begin(), page.cells.end(), [&](const testworld::GalleryCell& cell) {
                        return GalleryFedDrawingOf(cell.classId) == nullptr || GalleryOwnAreaDrew(shot, cell);
                    });
                },
                fedWhat.c_str(), std::chrono::milliseconds(15s));
            for (const testworld::GalleryCell& cell : page.cells) {
                const GalleryFedDrawing* fed = GalleryFedDrawingOf(cell.classId);
                if (fed == nullptr) continue;
                ++fedCells;
                char id[16];
                std::snprintf(id, sizeof id, "0x%08X", cell.classId);
                const bool before = GalleryOwnAreaDrew(shown, cell), after = GalleryOwnAreaDrew(fedShot, cell);
                const bool filled = !fed->onPartFill || GalleryPartFillPixels(fedShot, cell) > kGalleryDrawnPixels;
                std::string& names = !before && after && filled ? fedDrew[page.family] : fedBlank[page.family];
                names += (names.empty() ? "" : "; ") + std::string(id) + " " + fed->draws +
                         (before ? " (drew before its data came)" : "") + (after ? "" : " (not drawn once it came)") +
                         (filled ? "" : " (its entries' fill is not in its own area)");
                if (GalleryDrewPastFrame(fedShot, cell))
                    past[page.family] += (past[page.family].empty() ? "" : ", ") + std::string(id) + " once fed (" +
                                         std::to_string(GalleryOutsideFrame(fedShot, cell).beside) + " pixels beside, " +
                                         std::to_string(GalleryOutsideFrame(fedShot, cell).below) + " below)";
            }
            readOwned(fedShot, true);
        }
        // The query family's cells asked the scripts about the gallery's object as they were built,
        // and the scripts keep the questions: each cell logs that it waits, "/lateanswer" has the
        // scripts answer each one late, and each class that asks logs the answer once, with its
        // element. The light classes have no question to answer.
        if (std::any_of(page.cells.begin(), page.cells.end(),
                        [](const testworld::GalleryCell& cell) { return GalleryAsksScripts(cell.classId); })) {
            // Each waits: the scripts said its answer follows (and where it counts its pending load).
            {
                const std::string log = Log();
                for (const testworld::GalleryCell& cell : page.cells) {
                    if (!GalleryAsksScripts(cell.classId)) continue;
                    char line[128];
                    std::snprintf(line, sizeof line, "GameUIElement 0x%08X: waits for the scripts' late answer, id 0x%08X",
                                  cell.classId, cell.element);
                    const std::size_t at = log.find(line);
                    char id[16];
                    std::snprintf(id, sizeof id, "0x%08X", cell.classId);
                    if (at == std::string::npos) {
                        notWaiting[page.family] += (notWaiting[page.family].empty() ? "" : ", ") + std::string(id);
                        continue;
                    }
                    const std::size_t from = log.find("), ", at), end = log.find('\n', at);
                    if (from != std::string::npos && from < end) ++waitedHow[log.substr(from + 3, end - from - 3)];
                }
            }
            ASSERT_NO_FATAL_FAILURE(Type("/lateanswer"));
            bool waitedInVain = false;
            for (const testworld::GalleryCell& cell : page.cells) {
                if (!GalleryAsksScripts(cell.classId)) continue;
                char line[128];
                std::snprintf(line, sizeof line,
                              "GameUIElement 0x%08X: the scripts' late answer came for its element, id 0x%08X",
                              cell.classId, cell.element);
                const bool logged = waitedInVain ? Log().find(line) != std::string::npos : WaitForLog(line);
                waitedInVain = waitedInVain || !logged;
                char id[16];
                std::snprintf(id, sizeof id, "0x%08X", cell.classId);
                std::string& names = logged ? lateAnswered[page.family] : lateMissed[page.family];
                names += (names.empty() ? "" : ", ") + std::string(id);
            }
            // The value the late answer brought drew in its element's own area, which stayed blank
            // while it waited, where the class draws a bare answer.
            const bool drawsValue = std::any_of(page.cells.begin(), page.cells.end(), [](const testworld::GalleryCell& cell) {
                return GalleryDrawsLateValue(cell.classId);
            });
            const std::string answeredWhat =
                "page " + pageName + ": the own area of each cell drawing a bare late answer drawn once it came";
            const testsupport::Picture answered =
                !drawsValue ? testsupport::Picture()
                            : testsupport::PictureUntil(
                                  [&] { return Shot(pageName + "-answered"); },
                                  [&](const testsupport::Picture& shot) {
                                      return std::all_of(page.cells.begin(), page.cells.end(),
                                                         [&](const testworld::GalleryCell& cell) {
                                                             return !GalleryDrawsLateValue(cell.classId) ||
                                                                    GalleryOwnAreaDrew(shot, cell);
                                                         });
                                  },
                                  answeredWhat.c_str(), std::chrono::milliseconds(15s));
            // The query lists draw the rows their display made of the answer, on the part fill
            // of their row layout: blank while they waited, the rows there once it came, and
            // as many rows as the answer makes (the line each logs as its display ends).
            if (std::any_of(page.cells.begin(), page.cells.end(), [](const testworld::GalleryCell& cell) {
                    return testworld::FindGalleryQueryListFed(cell.classId) != nullptr;
                })) {
                bool rowsInVain = false;
                std::map<std::uint32_t, bool> rowsLogged;
                for (const testworld::GalleryCell& cell : page.cells)
                    if (const testworld::GalleryQueryListFed* fed = testworld::FindGalleryQueryListFed(cell.classId)) {
                        // The count of rows, and the text of the first row that shows one.
                        const std::string line = testworld::GalleryQueryListRowsLine(*fed, cell.element);
                        bool logged = rowsInVain ? Log().find(line) != std::string::npos : WaitForLog(line);
                        rowsInVain = rowsInVain || !logged;
                        if (logged) {
                            const std::string now = Log();
                            const std::size_t at = now.find(line);
                            const std::string whole = now.substr(at, now.find('\n', at) - at);
                            logged = whole.find(testworld::GalleryQueryListFirstText(*fed)) != std::string::npos;
                            std::printf("Gallery %s: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, whole.c_str());
                        }
                        rowsLogged[cell.classId] = logged;
                        queryListLines.push_back(line);
                    }
                const std::string rowsWhat =
                    "page " + pageName + ": the part fill of the answer's rows in each query list's cell";
                const testsupport::Picture rows = testsupport::PictureUntil(
                    [&] { return Shot(pageName + "-rows"); },
                    [&](const testsupport::Picture& shot) {
                        return std::all_of(page.cells.begin(), page.cells.end(), [&](const testworld::GalleryCell& cell) {
                            return testworld::FindGalleryQueryListFed(cell.classId) == nullptr ||
                                   GalleryPartFillPixels(shot, cell) > kGalleryDrawnPixels;
                        });
                    },
                    rowsWhat.c_str(), std::chrono::milliseconds(15s));
                // A list that the rows of another bind (each row's query child) draws the rows of the
                // answer the scripts give it at once as it asks, in the rows that hold it: as many
                // lines as rows hold one, and the part fill in those rows, which draw nothing else.
                for (const testworld::GalleryCell& cell : page.cells)
                    if (const testworld::GalleryQueryListNested* nested = testworld::FindGalleryQueryListNested(cell.classId)) {
                        // The summary counts classes: a nested list whose own cell already counts
                        // among those drawing as their page shows is not counted again.
                        if (!GalleryDraws(nested->fed.classId)) ++fedCells;
                        const std::string line = testworld::GalleryQueryListRowsLine(nested->fed, nested->element);
                        bool logged = WaitForCount(line, nested->holders);
                        if (logged) {
                            const std::string now = Log();
                            const std::size_t at = now.find(line);
                            logged = now.substr(at, now.find('\n', at) - at).find(testworld::GalleryQueryListFirstText(
                                         nested->fed)) != std::string::npos;
                        }
                        // The holding rows stand below the list's first row, each a third of its element.
                        constexpr int kRow = GalleryPlace::kElementHeight / 3;
                        const int fill = GalleryPartFillPixels(rows, cell, GalleryPlace::kCaptionHeight + kRow,
                                                               GalleryPlace::kCaptionHeight + kRow * (1 + nested->holders));
                        char id[16];
                        std::snprintf(id, sizeof id, "0x%08X", nested->fed.classId);
                        std::printf("Gallery %s: 0x%08X %d times \"%s\", %d pixels of the part fill in its rows\n",
                                    page.family.c_str(), nested->fed.classId, CountInLog(line), line.c_str(), fill);
                        std::string& names = logged && fill > kGalleryDrawnPixels ? fedDrew[page.family] : fedBlank[page.family];
                        names += (names.empty() ? "" : "; ") + std::string(id) + " " + nested->fed.draws + " (" +
                                 std::to_string(nested->fed.rows) + " rows)" +
                                 (logged ? "" : " (did not log these rows in each holder, or not the answer's text)") +
                                 (fill > kGalleryDrawnPixels ? "" : " (its rows' fill is not in its holders)");
                    }
                for (const testworld::GalleryCell& cell : page.cells) {
                    const testworld::GalleryQueryListFed* fed = testworld::FindGalleryQueryListFed(cell.classId);
                    if (fed == nullptr) continue;
                    ++fedCells;
                    char id[16];
                    std::snprintf(id, sizeof id, "0x%08X", cell.classId);
                    const bool before = GalleryOwnAreaDrew(shown, cell), after = GalleryOwnAreaDrew(rows, cell);
                    const bool filled = GalleryPartFillPixels(rows, cell) > kGalleryDrawnPixels;
                    const bool counted = rowsLogged[cell.classId];
                    std::string& names = !before && after && filled && counted ? fedDrew[page.family] : fedBlank[page.family];
                    names += (names.empty() ? "" : "; ") + std::string(id) + " " + fed->draws + " (" +
                             std::to_string(fed->rows) + " rows)" + (before ? " (drew before its answer came)" : "") +
                             (after ? "" : " (not drawn once it came)") +
                             (filled ? "" : " (its rows' fill is not in its own area)") +
                             (counted ? "" : " (did not log these rows, or not the answer's text in its first)");
                    if (GalleryDrewPastFrame(rows, cell))
                        past[page.family] += (past[page.family].empty() ? "" : ", ") + std::string(id) + " once answered (" +
                                             std::to_string(GalleryOutsideFrame(rows, cell).beside) + " pixels beside, " +
                                             std::to_string(GalleryOutsideFrame(rows, cell).below) + " below)";
                }
            }
            for (const testworld::GalleryCell& cell : page.cells) {
                if (!GalleryAsksScripts(cell.classId)) continue;
                if (testworld::FindGalleryQueryListFed(cell.classId) != nullptr) continue;
                char id[16];
                std::snprintf(id, sizeof id, "0x%08X", cell.classId);
                const bool before = GalleryOwnAreaDrew(shown, cell), after = drawsValue && GalleryOwnAreaDrew(answered, cell);
                std::string& names = !GalleryDrawsLateValue(cell.classId) ? valueElsewhere[page.family]
                                     : !before && after                  ? valueDrew[page.family]
                                                                         : valueBlank[page.family];
                names += (names.empty() ? "" : ", ") + std::string(id) +
                         (GalleryDrawsLateValue(cell.classId) && before ? " (drew while it waited)" : "");
                // A class that draws the answer draws the data "/lateanswer" brought: it counts with
                // the fed classes, and what it drew stays in its frame.
                if (!GalleryDrawsLateValue(cell.classId)) continue;
                ++fedCells;
                ++lateValueCells;
                if (GalleryDrewPastFrame(answered, cell))
                    past[page.family] += (past[page.family].empty() ? "" : ", ") + std::string(id) + " once answered (" +
                                         std::to_string(GalleryOutsideFrame(answered, cell).beside) + " pixels beside, " +
                                         std::to_string(GalleryOutsideFrame(answered, cell).below) + " below)";
            }
        }
        // The choice button pressed inside its mount appearance picker hands the picker its value
        // (0: the gallery gives the button none).
        for (const testworld::GalleryCell& cell : page.cells)
            if (cell.classId == MountAppearancePicker::kClassId) {
                ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, cell.x + GalleryPlace::kElementWidth / 2,
                                                       cell.y + GalleryPlace::kCaptionHeight + GalleryPlace::kElementHeight / 2));
                char line[128];
                std::snprintf(line, sizeof line, "MountAppearancePicker 0x%08X: a choice button hands it the value 0",
                              cell.element);
                EXPECT_TRUE(WaitForLog(line)) << page.family << ": the picker's choice button did not reach it";
                std::printf("Gallery %s parts: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, line);
            }
        // The server opens the player's stat gate, which the timed action element's gate watches:
        // the gate has the element refresh.
        for (const testworld::GalleryCell& cell : page.cells)
            if (cell.classId == TimedTargetedActionElement::kClassId) {
                testworld::SendPlayerStatGate(m_server, true);
                char line[128];
                std::snprintf(line, sizeof line, "TimedTargetedActionElement 0x%08X: its gate's flag turns on, refreshing",
                              cell.element);
                EXPECT_TRUE(WaitForLog(line)) << page.family << ": the gate did not tell its element";
                std::printf("Gallery %s parts: 0x%08X \"%s\"\n", page.family.c_str(), cell.classId, line);
            }
        for (const testworld::GalleryCell& cell : page.cells)
            ASSERT_NO_FATAL_FAILURE(RaiseOwnSourceNotices(page, cell, ownSourceLines));
    }
    // The classes whose notices their pages do not raise, and why.
    for (const testworld::GalleryPage& page : pages)
        for (const GalleryUnraisedNotice& unraised : GalleryUnraisedNotices())
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == unraised.classId)
                    std::printf("Gallery %s notices: 0x%08X hears %s nowhere here: %s\n", page.family.c_str(),
                                unraised.classId, unraised.notices, unraised.reason);
    // Each class given parts of its layout acted on them as its page opened.
    for (const testworld::GalleryPage& page : pages)
        for (const GalleryPartLine& part : GalleryPartLines())
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == part.classId) {
                    char line[160];
                    std::snprintf(line, sizeof line, part.line.c_str(), cell.element);
                    EXPECT_NE(Log().find(line), std::string::npos) << page.family << ": no \"" << line << "\"";
                    std::printf("Gallery %s parts: 0x%08X \"%s\"\n", page.family.c_str(), part.classId, line);
                }
    // Each family's notice-fed classes heard their notices on their page.
    for (const testworld::GalleryPage& page : pages)
        for (const GalleryNotice& notice : notices)
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == notice.classId && notice.byElement)
                    std::printf("Gallery %s notices: 0x%08X \"%s\" %d times\n", page.family.c_str(), notice.classId,
                                GalleryHeardLine(notice, cell.element).c_str(),
                                CountInLog(GalleryHeardLine(notice, cell.element)));
                else if (cell.classId == notice.classId)
                    std::printf("Gallery %s notices: 0x%08X \"%s\" %d times after %d %s (%d from the first "
                                "screen's elements)\n",
                                page.family.c_str(), notice.classId, notice.heard, CountInLog(notice.heard),
                                typed[notice.command], notice.command, alone[notice.heard] * typed[notice.command]);
    for (const std::string& family : order) {
        const auto& [drawn, all] = counts[family];
        std::printf("Gallery %s: %d of %d classes built and drawn in their cells%s%s\n", family.c_str(), drawn, all,
                    failed[family].empty() ? "" : "; not drawn: ", failed[family].c_str());
        EXPECT_EQ(drawn, all) << family << ": " << failed[family];
    }
    // Every class of the query family that asks the scripts took their late answer on its page.
    {
        std::size_t asking = 0, light = 0;
        for (const GameUIClassRow& row : kGameUIClassRows) {
            asking += GalleryAsksScripts(row.id) ? 1 : 0;
            light += row.query == 'l' ? 1 : 0;
        }
        std::printf("Gallery: %zu query classes ask the scripts, %zu light ones have no question to answer\n", asking,
                    light);
        for (const auto& [how, times] : waitedHow)
            std::printf("Gallery: %d query classes waited for the late answer, %s\n", times, how.c_str());
        for (const std::string& family : order)
            EXPECT_TRUE(notWaiting[family].empty())
                << family << ": did not wait for the scripts' late answer: " << notWaiting[family];
        for (const std::string& family : order)
            if (!lateAnswered[family].empty() || !lateMissed[family].empty()) {
                std::printf("Gallery %s: the scripts' late answer came for %s%s%s\n", family.c_str(),
                            lateAnswered[family].empty() ? "none" : lateAnswered[family].c_str(),
                            lateMissed[family].empty() ? "" : "; not for ", lateMissed[family].c_str());
                EXPECT_TRUE(lateMissed[family].empty())
                    << family << ": the scripts' late answer did not come for " << lateMissed[family];
                if (!valueDrew[family].empty() || !valueBlank[family].empty()) {
                    std::printf("Gallery %s: the late answer's value drew for %s%s%s\n", family.c_str(),
                                valueDrew[family].empty() ? "none" : valueDrew[family].c_str(),
                                valueBlank[family].empty() ? "" : "; not for ", valueBlank[family].c_str());
                    EXPECT_TRUE(valueBlank[family].empty())
                        << family << ": the late answer's value did not draw for " << valueBlank[family];
                }
                if (!valueElsewhere[family].empty())
                    std::printf("Gallery %s: %s draw no bare answer (their display takes a template, text, "
                                "record or entries from their layout or data)\n",
                                family.c_str(), valueElsewhere[family].c_str());
            }
    }
    // Each class that draws drew in its own area; the others were built (the client's line).
    for (const std::string& family : order) {
        std::printf("Gallery %s: the classes that draw drew in their own area%s%s\n", family.c_str(),
                    notDrawn[family].empty() ? "" : "; did not draw: ", notDrawn[family].c_str());
        EXPECT_TRUE(notDrawn[family].empty()) << family << ": did not draw in their own area: " << notDrawn[family];
    }
    // Every cell showed, its backdrop behind its caption.
    for (const std::string& family : order)
        EXPECT_TRUE(notShown[family].empty()) << family << ": not shown (no backdrop behind the caption): "
                                              << notShown[family];
    // Each class fed on its page drew what it was given, and only once it came.
    for (const std::string& family : order) {
        if (fedDrew[family].empty() && fedBlank[family].empty()) continue;
        std::printf("Gallery %s: drew the data their page brought: %s%s%s\n", family.c_str(),
                    fedDrew[family].empty() ? "none" : fedDrew[family].c_str(),
                    fedBlank[family].empty() ? "" : "; did not: ", fedBlank[family].c_str());
        EXPECT_TRUE(fedBlank[family].empty())
            << family << ": did not draw the data their page brought: " << fedBlank[family];
    }
    // Each class an owner makes drew inside its owner's cell, read once.
    for (const std::string& family : order) {
        if (ownedDrew[family].empty() && ownedBlank[family].empty()) continue;
        std::printf("Gallery %s: drew inside their owners' cells: %s%s%s\n", family.c_str(),
                    ownedDrew[family].empty() ? "none" : ownedDrew[family].c_str(),
                    ownedBlank[family].empty() ? "" : "; did not: ", ownedBlank[family].c_str());
        EXPECT_TRUE(ownedBlank[family].empty())
            << family << ": did not draw inside their owners' cells: " << ownedBlank[family];
    }
    for (const testworld::GalleryOwnedDrawing& owned : testworld::GalleryOwnedDrawings())
        EXPECT_EQ(std::ranges::count(ownedRead, owned.classId), 1)
            << "0x" << std::hex << owned.classId << " was not read once in the cell of its owner 0x"
            << owned.ownerClassId;
    // The classes drawn in their owners' windows are read by scenarios of this program.
    for (const testworld::GalleryOwnerWindowDrawing& drawing : testworld::GalleryOwnerWindowDrawings()) {
        const ::testing::UnitTest& program = *::testing::UnitTest::GetInstance();
        bool found = false;
        for (int i = 0; i < program.total_test_suite_count() && !found; ++i) {
            const ::testing::TestSuite& suite = *program.GetTestSuite(i);
            if (std::string(suite.name()) != drawing.suite) continue;
            for (int j = 0; j < suite.total_test_count() && !found; ++j)
                found = std::string(suite.GetTestInfo(j)->name()) == drawing.test;
        }
        std::printf("Gallery: 0x%08X draws in its owner's window, read there by %s.%s: %s\n", drawing.classId,
                    drawing.suite, drawing.test, drawing.draws);
        EXPECT_TRUE(found) << "0x" << std::hex << drawing.classId << ": no scenario " << drawing.suite << "."
                           << drawing.test << " reads it in its owner's window";
    }
    // And no class drew past its frame into the rest of its cell.
    for (const std::string& family : order) {
        std::printf("Gallery %s: the classes drew inside their frames%s%s\n", family.c_str(),
                    past[family].empty() ? "" : "; drew past them: ", past[family].c_str());
        EXPECT_TRUE(past[family].empty()) << family << ": drew past their frames: " << past[family];
    }
    {
        const std::string log = Log();
        for (const Blank& cell : blank) {
            char line[96];
            std::snprintf(line, sizeof line, "built game class %s, id 0x%08X", cell.id.c_str(), cell.element);
            EXPECT_NE(log.find(line), std::string::npos) << cell.id << " draws nothing and was not logged built";
            std::printf("Gallery: %s draws nothing in a bare cell (%s)%s\n", cell.id.c_str(), cell.reason,
                        cell.drewAnyway ? "; it drew this time" : "");
        }
        std::printf("Gallery: %zu classes draw in their cells as their pages show, %zu draw nothing there\n",
                    drawingCells, blank.size());
        // The entry lists that draw the template row their cell gives, in place of their own rows.
        for (const testworld::GalleryPage& page : pages)
            for (const testworld::GalleryCell& cell : page.cells)
                if (std::ranges::count(testworld::GalleryEntryListDrawingClasses(), cell.classId) != 0)
                    if (const char* waits = testworld::GalleryEntryListBlankReason(cell.classId))
                        std::printf("Gallery: 0x%08X draws its template row; its own rows wait for this: %s\n",
                                    cell.classId, waits);
        // The query lists that draw their template row, and why their answer's rows do not show.
        for (const testworld::GalleryPage& page : pages)
            for (const testworld::GalleryCell& cell : page.cells)
                if (testworld::GalleryListDrawsRow(cell.classId))
                    if (const char* waits = testworld::GalleryQueryListBlankReason(cell.classId))
                        std::printf("Gallery: 0x%08X draws its template row; the rows of its answer wait for this: %s\n",
                                    cell.classId, waits);
        std::printf("Gallery: %zu more classes draw the data their page's commands bring them (%zu of them the "
                    "scripts' late answer)\n",
                    fedCells, lateValueCells);
        std::printf("Gallery: %zu more classes draw inside the cells of the owners that make and fill them, %zu in "
                    "their owners' windows, which other scenarios read\n",
                    testworld::GalleryOwnedDrawings().size(), testworld::GalleryOwnerWindowDrawings().size());
        {
            std::vector<std::uint32_t> hearing;
            for (const GalleryNotice& notice : notices)
                if (std::find(hearing.begin(), hearing.end(), notice.classId) == hearing.end())
                    hearing.push_back(notice.classId);
            std::printf("Gallery: %zu classes hear a notice on their page\n", hearing.size());
    }
    // The classes an existing command's notice does not reach, and why; those whose handler logs
    // heard nothing of the command typed on their page.
    for (const testworld::GalleryPage& page : pages)
        for (const GalleryUnheard& unheard : GalleryUnheardNotices())
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == unheard.classId) {
                    std::printf("Gallery %s: 0x%08X does not hear %s (%s)\n", page.family.c_str(), unheard.classId,
                                unheard.command, unheard.reason);
                    if (unheard.unheard == nullptr) continue;
                    char line[160];
                    std::snprintf(line, sizeof line, unheard.unheard, cell.element);
                    EXPECT_EQ(CountInLog(line), 0) << page.family << ": 0x" << std::hex << unheard.classId << std::dec
                                                   << " heard " << unheard.command << ": \"" << line << "\"";
                }
    }
    // "/gallery" past the last page closes the gallery: the last page's first caption goes.
    const testworld::GalleryCell& last = pages.back().cells.front();
    ASSERT_NO_FATAL_FAILURE(TypeGallery());
    const testsupport::Picture closed = testsupport::PictureUntil(
        [&] { return Shot("closed"); },
        [&](const testsupport::Picture& shot) { return cellDrew(lastShot, shot, last); },
        "the last page's first caption gone as \"/gallery\" closes the gallery", kGalleryStepLimit);
    EXPECT_TRUE(cellDrew(lastShot, closed, last)) << "\"/gallery\" past the last page did not close the gallery";
    // Once more: the first page again, which Escape closes.
    const testworld::GalleryCell& first = pages.front().cells.front();
    ASSERT_NO_FATAL_FAILURE(TypeGallery());
    const testsupport::Picture again = testsupport::PictureUntil(
        [&] { return Shot("again"); }, [&](const testsupport::Picture& shot) { return cellDrew(hidden, shot, first); },
        "the first page's first caption drawn again as \"/gallery\" reopens it", kGalleryStepLimit);
    ASSERT_TRUE(cellDrew(hidden, again, first)) << "\"/gallery\" after the close did not open the first page";
    constexpr unsigned long kEscapeKey = 0xFF1B;
    constexpr char kEscapeClosed[] = "gmGamePlayUI: Escape: closing the open dialogs";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kEscapeKey));
    if (!testsupport::WaitForText(LogPath(), kEscapeClosed, m_client, std::chrono::milliseconds(5s))) {
        // The first press may only have left the chat line.
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kEscapeKey));
        ASSERT_TRUE(WaitForLog(kEscapeClosed)) << Everything();
    }
    const testsupport::Picture escaped = testsupport::PictureUntil(
        [&] { return Shot("escaped"); }, [&](const testsupport::Picture& shot) { return cellDrew(again, shot, first); },
        "the first page's first caption gone as Escape closes the page", kGalleryStepLimit);
    EXPECT_TRUE(cellDrew(again, escaped, first)) << "Escape did not close the gallery's page";
    const std::string log = Log();
    // Each page's classes were made as it opened, each once, with the registered classes some cells
    // hold as parts: the client counts the registered game class elements of each dialog window it
    // opens (the first page opened twice, the second time for Escape).
    {
        constexpr char kHolds[] = "'s window 0x0000000C holds ";
        std::size_t at = 0;
        for (std::size_t i = 0; i <= pages.size(); ++i) {
            const testworld::GalleryPage& page = pages[i % pages.size()];
            at = log.find(kHolds, at);
            ASSERT_NE(at, std::string::npos) << "no count for the gallery's page " << i << "\n" << log;
            at += sizeof kHolds - 1;
            unsigned game = 0, built = 0, standIns = 0;
            ASSERT_EQ(std::sscanf(log.c_str() + at, "%u registered game class elements: %u built, %u stand-ins", &game,
                                  &built, &standIns),
                      3);
            std::size_t made = 0;
            for (const testworld::GalleryCell& cell : page.cells)
                made += 1 + testworld::GalleryCellGameParts(cell.classId);
            std::printf("Gallery page %s-%d: %u registered game class elements made as it opened, for %zu cells "
                        "and %zu parts\n",
                        page.family.c_str(), page.part, game, page.cells.size(), made - page.cells.size());
            EXPECT_EQ(game, made) << page.family << " page " << page.part;
            EXPECT_EQ(standIns, 0u) << page.family << " page " << page.part;
        }
    }
    // Each page's classes went with it: the client counts the registered game class elements the
    // manager destroyed after each dialog window closed, and the notice subscriptions of theirs
    // left behind (each page closed once, the first once more by Escape).
    {
        constexpr char kTookDown[] = "'s window 0x0000000C took down ";
        ASSERT_TRUE(WaitForCount(kTookDown, static_cast<int>(pages.size()) + 1)) << "not every page was taken down";
        const std::string now = Log();
        std::size_t at = 0;
        for (std::size_t i = 0; i <= pages.size(); ++i) {
            const testworld::GalleryPage& page = pages[i % pages.size()];
            at = now.find(kTookDown, at);
            ASSERT_NE(at, std::string::npos) << "no take-down for the gallery's page " << i;
            at += sizeof kTookDown - 1;
            const std::string line = now.substr(at, now.find('\n', at) - at);
            unsigned gone = 0, game = 0, left = 0, held = 0;
            const bool all = line.find("outlived the wait") == std::string::npos;
            ASSERT_EQ(std::sscanf(line.c_str(), all ? "%u of its %u registered game class elements, %u of their %u"
                                                    : "%u of its %u registered game class elements (%*[^)]), %u of their %u",
                                  &gone, &game, &left, &held),
                      4)
                << line;
            std::size_t made = 0;
            for (const testworld::GalleryCell& cell : page.cells)
                made += 1 + testworld::GalleryCellGameParts(cell.classId);
            // Some classes make more of them while their page is open (a list's entries).
            std::printf("Gallery page %s-%d: %u of its %u registered game class elements (%zu made as it opened) "
                        "taken down as it closed, %u of their %u notice subscriptions left\n",
                        page.family.c_str(), page.part, gone, game, made, left, held);
            EXPECT_GE(game, made) << page.family << " page " << page.part << ": " << line;
            EXPECT_EQ(gone, game) << page.family << " page " << page.part << ": " << line;
            EXPECT_EQ(left, 0u) << page.family << " page " << page.part << ": " << line;
        }
    }
    // A command of the closed pages reaches only the first screen's elements now: no gallery
    // element (ids 0x7E0B....) hears it.
    {
        constexpr char kFirstScreenHears[] = "TierListPanel: key 7 held";
        const int before = CountInLog(kFirstScreenHears);
        const std::size_t from = Log().size();
        ASSERT_NO_FATAL_FAILURE(Type("/notices"));
        EXPECT_TRUE(WaitForCount(kFirstScreenHears, before + 1)) << "\"/notices\" after the gallery closed went unheard";
        // A window in which nothing may come: what the notices reach logs in the command's own
        // frame, which Type's finished send covers, but a handler of a closed element could still
        // answer a frame or more later, and no line tells that none will.
        std::this_thread::sleep_for(1s);
        const std::string after = Log().substr(from);
        const std::size_t gallery = after.find("0x7E0B");
        EXPECT_EQ(gallery, std::string::npos)
            << "a closed page's element logged after \"/notices\": "
            << after.substr(after.rfind('\n', gallery == std::string::npos ? 0 : gallery) + 1, 300);
    }
    // A query element asks once it stands in its tree under a load root: the gallery object's
    // pinned tooltip binds its root, a query element, to the object and then to the data, and the
    // root counts its wait as one pending load on itself (the tooltip stays hidden); the scripts
    // keep both questions, and only the second one's late answer matches and gives the load back.
    {
        using testworld::kGalleryTooltipElement;
        char waits[128], gaveBack[160];
        std::snprintf(waits, sizeof waits, "GameUIElement 0x100000B7: waits for the scripts' late answer, id 0x%08X",
                      kGalleryTooltipElement);
        std::snprintf(gaveBack, sizeof gaveBack,
                      "GameUIElement 0x100000B7: id 0x%08X gave back its pending load, its load root counts nothing "
                      "pending",
                      kGalleryTooltipElement);
        ASSERT_NO_FATAL_FAILURE(Type("/gallerytooltip"));
        ASSERT_TRUE(WaitForLog(waits)) << "the pinned tooltip's query root did not ask once bound";
        const std::string now = Log();
        const std::size_t at = now.find(waits);
        const std::string line = now.substr(at, now.find('\n', at) - at);
        std::printf("Gallery tooltip: \"%s\"\n", line.c_str());
        EXPECT_NE(line.find("its load root counts it pending"), std::string::npos) << line;
        ASSERT_NO_FATAL_FAILURE(Type("/lateanswer"));
        EXPECT_TRUE(WaitForLog(gaveBack)) << "the late answer did not give the tooltip's load back";
        std::printf("Gallery tooltip: \"%s\" %d times\n", gaveBack, CountInLog(gaveBack));
    }
    // Every text the classes ask of the test world's tables is there.
    for (const char* missing : {"String table: no text for id", "String table: the text map gives no string table"})
        EXPECT_EQ(log.find(missing), std::string::npos)
            << log.substr(log.find(missing) == std::string::npos ? 0 : log.find(missing), 200);
    // A warning about a gallery element (ids 0x7E0B....) names a class the factory left out, or
    // what its layout gave it that the class could not take.
    // The lines the cells log as they hear their notices name their elements too.
    std::vector<std::string> heardLines;
    for (const testworld::GalleryPage& page : pages)
        for (const GalleryNotice& notice : notices)
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == notice.classId && notice.byElement) {
                    const std::string heard = GalleryHeardLine(notice, cell.element);
                    heardLines.push_back(heard.substr(0, heard.find('*')));
                }
    // The lines the game elements' cells log as they draw what they were given, each once.
    for (const testworld::GalleryPage& page : pages)
        for (const testworld::GalleryCell& cell : page.cells)
            for (const std::string& own : testworld::GalleryGameElementLogLines(cell.classId, cell.element)) {
                EXPECT_NE(log.find(own), std::string::npos) << "0x" << std::hex << cell.classId << " did not log " << own;
                heardLines.push_back(own);
            }
    // And those the entry lists log as they fill from their sources.
    for (const testworld::GalleryPage& page : pages)
        for (const testworld::GalleryCell& cell : page.cells)
            for (const std::string& own : testworld::GalleryEntryListLogLines(cell.classId, cell.element)) {
                EXPECT_NE(log.find(own), std::string::npos) << "0x" << std::hex << cell.classId << " did not log " << own;
                heardLines.push_back(own);
            }
    // And those the classes log as they take the values the server gives on their page.
    for (const GalleryPageValue& given : GalleryPageValues())
        for (const testworld::GalleryPage& page : pages)
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == given.classId && !given.taken.empty()) {
                    char line[192];
                    std::snprintf(line, sizeof line, given.taken.c_str(), cell.element);
                    heardLines.push_back(line);
                }
    heardLines.insert(heardLines.end(), ownSourceLines.begin(), ownSourceLines.end());
    heardLines.insert(heardLines.end(), queryListLines.begin(), queryListLines.end());
    for (const char* prefix : {"element 0x7E0B", "is left out"}) {
        const std::size_t at = GalleryFirstUnheardAt(log, prefix, heardLines);
        EXPECT_EQ(at, std::string::npos) << log.substr(at == std::string::npos ? 0 : at, 300);
    }
    // No error or warning line from the client's start to the gallery's end, but those the test
    // world expects.
    {
        std::string marked;
        int count = 0;
        for (const std::string& line : GalleryLevelMarkedLines(Log()))
            if (const char* reason = GalleryExpectedWarning(line); reason != nullptr) {
                std::printf("Gallery: expected in the test world (%s): %s\n", reason, line.c_str());
            } else {
                ++count;
                marked += "\n  " + line;
            }
        std::printf("Gallery: %d error or warning lines in the run, past the expected ones\n", count);
        EXPECT_EQ(count, 0) << "the client logged errors or warnings:" << marked;
    }
    EndCleanly();
}
