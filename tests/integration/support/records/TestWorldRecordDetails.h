// The test world's record details: the panel's record details view stands in the world's left
// half with its entry list, and the layout its entries come from (layout key 0x1000003F) gives
// the record's title line, its rewards header, its item rewards' entry and the count entries of
// both alternatives and of the further reward value, its steps' rows and its progress counter.
// The view is the details view of the record log below it: it lists nothing until the log lists
// the test world's trial (a record whose data object gives its name), which "/trial" has the
// scripts' record notice do, and the player presses the trial's entry.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kRecordEntriesLayoutKey = 0x1000003F, kRecordEntriesLayout = 0x22000340;

struct RecordDetailsPlace {
    // The record (a DataID of the record type) and the data object its properties come from.
    static constexpr std::uint32_t kRecord = 0x70000F90, kRecordData = 0x79000F90;
    static constexpr char16_t kName[] = u"Trial of Embers";
    // Its description, which the record scripts (0x011F0005) give it alone.
    static constexpr char16_t kDescription[] = u"Keep the embers alight";
    // The view and its entry list, within the panel, which fills the window from its corner:
    // room for the title, the two steps, the rewards header, the counter, the two values and
    // the item reward. Right of the middle, clear of the plug-in's output window in the left
    // column and of the pet portrait and badges beside it.
    static constexpr int kEntryHeight = 18;
    static constexpr int kX = 620, kY = 400, kWidth = 180, kHeight = 8 * kEntryHeight;
    // Each entry is a strip of its own colour across the list.
    static constexpr std::uint32_t kTitleColour = 0xFFB040C0;  // an opaque violet
    static constexpr std::uint32_t kHeaderColour = 0xFF3070D0; // an opaque blue
    // The trial's steps, which the record scripts (0x011F00F1) give once the record log holds
    // the trial: each a row of its own colour with its text, the first one done.
    struct Step {
        const char16_t* text;
        const char16_t* tooltip;
        std::uint32_t state;
    };
    static constexpr Step kSteps[] = {{u"Light a fire", u"The fire burns by the camp", 0x10000000},
                                      {u"See the guard", u"The guard waits at the house", 0}};
    static constexpr std::uint32_t kStepColour = 0xFF5060A0; // an opaque slate blue
    // Each step row starts with its state's icon, which the log entry's icon list gives: a done
    // step's (state 0x10000000) and an open step's (state 0).
    static constexpr std::uint32_t kDoneStepColour = 0xFFF0E020; // an opaque yellow
    static constexpr std::uint32_t kOpenStepColour = 0xFFF07070; // an opaque salmon
    // The count the reward description requires, which the view's progress counter names under
    // the rewards header ("Gather 3 embers").
    static constexpr std::uint32_t kRequiredCount = 3;
    static constexpr std::uint32_t kCounterColour = 0xFF60B040; // an opaque leaf green
    // The record's one item reward (an entry with its item slot) and what it grants.
    static constexpr std::uint32_t kRewardColour = 0xFFE0A020; // an opaque amber
    static constexpr std::uint32_t kRewardItem = 0x79000F91;
    // Its name, which the item scripts give (0x010F0005), in the slot's name label after its icon.
    static constexpr char16_t kRewardItemName[] = u"Ember Shard";
    static constexpr int kRewardNameX = kEntryHeight + 4;
    // The reward item's icon, drawn in the item slot at the entry's start.
    static constexpr std::uint32_t kRewardIconColour = 0xFF20C0B0; // an opaque teal
    static constexpr std::int32_t kRewardQuantity = 2;
    // The record scripts' reward description gives a further value, which the view lists under
    // the rewards header, before the record's item rewards, on the summary rows' third count entry
    // ("Renown 12").
    static constexpr std::int32_t kFurtherValue = 12;
    static constexpr std::uint32_t kFurtherColour = 0xFF8030A0; // an opaque purple
    // It gives two alternative values as well. The record scripts say the first applies to the
    // trial (0x011F00EF), so the view lists it right under the rewards header on the summary rows'
    // first count entry ("Favour 8"), and the second ("Standing 5", the second count entry) nowhere.
    static constexpr std::int32_t kFirstAlternativeValue = 8;
    static constexpr std::uint32_t kFirstAlternativeColour = 0xFFF040A0; // an opaque hot pink
    static constexpr std::int32_t kAlternativeValue = 5;
    static constexpr std::uint32_t kAlternativeColour = 0xFFE05030; // an opaque orange-red
};

// The panel's record log below the details view: the trial is of its category and may be listed,
// so once the player's record notices name it the log lists it on one entry of its own colour
// with the record's name.
struct RecordLogPlace {
    static constexpr int kX = RecordDetailsPlace::kX, kY = 560, kWidth = 180, kHeight = 18;
    static constexpr std::uint32_t kCategory = 3;
    static constexpr std::uint32_t kEntryLayoutKey = 0x10000013;
    static constexpr std::uint32_t kEntryColour = 0xFF30A070; // an opaque green-teal
};

// The panel's record rewards list at the top, under the vitals' bars, away from the world's
// middle where the ground is clicked and markers are looked for: a record details list of
// the trial that shows its rewards alone. The record scripts (0x011F00C1) give the trial a gain
// and a loss of standing with one faction, so the list's reward list holds its two choice
// sections, each a reputation label naming the faction in the colour of its state (the gain
// first).
struct RecordRewardsPlace {
    static constexpr std::uint32_t kElement = 0x7F100410;
    static constexpr int kX = 437, kY = 72, kWidth = 180, kEntryHeight = 18, kHeight = 2 * kEntryHeight;
    static constexpr std::int32_t kGain = 25, kLoss = 10;
    static constexpr char16_t kFaction[] = u"Embers";
    static constexpr std::uint32_t kGainColour = 0xFFE0A0B0; // an opaque pale pink
    static constexpr std::uint32_t kLossColour = 0xFF40A0A0; // an opaque grey teal
    // The layout tables the record details list and the reward list make their sections from.
    static constexpr std::uint32_t kSectionsLayoutKey = 0x10000054, kSectionsLayout = 0x22000345;
    static constexpr std::uint32_t kRewardSectionsLayoutKey = 0x100000D0, kRewardSectionsLayout = 0x22000346;
};

// The record details list's text list section (in the sections layout above, entry 0x100026D2)
// over its inner list: a list of its view kind lists the record's description in it, a line of
// the text list's own layout table, a strip of kColour with the text.
struct RecordTextListSection {
    static constexpr int kLineHeight = 14;
    static constexpr std::uint32_t kLayoutKey = 0x100000CF, kLayout = 0x22000347;
    static constexpr std::uint32_t kPicture = 0x4100034C, kColour = 0xFF2060E0; // an opaque azure
};

// The record details list's header section (in the sections layout above): a strip of kColour
// whose title reads the record's level and name with the record log's title text.
struct RecordDetailsHeaderSection {
    static constexpr int kWidth = 284, kHeight = 18;
    static constexpr std::uint32_t kPicture = 0x41001A01, kColour = 0xFF60B040; // an opaque leaf green
    static constexpr std::uint32_t kTitleToken = 0x0A1A2F01;
};

// The entry layout with its pictures and the record's data object.
void AddTestWorldRecordDetails(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
