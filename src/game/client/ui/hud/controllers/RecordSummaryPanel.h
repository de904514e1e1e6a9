// RecordSummaryPanel: the gameplay root's panel (layout 0x10000103, window 0x100039CC) that a
// summary notice (0x100004C2: a record and its summary) fills and shows: the record's main item
// (its group's first item of type 1) with its name and count, the other items of the summary
// with their counts, sorted by item type, those the record catalogue flags marked, and a row of
// markers whose looks come from the window's two layout tables (key -> state when the marker's
// flag is set, and when it is not; 0 for a key in neither). The close button 0x10003A02 and the
// common hide notice hide it. Nothing is filled without the record catalogue. The notice's
// object is read only through the summary reader: the object a script hands over is not
// trusted to be a summary, and no script value type holds one yet, so the default reader
// refuses every object (the notice then changes nothing). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "game/client/ui/blocks/base/GameUIPanel.h"

// The summary object the notice carries.
struct RecordSummary {
    struct Marker {
        std::uint32_t key = 0;
        bool flag = false;
    };
    std::map<DID, std::uint32_t> counts;
    std::vector<Marker> markers;
};

class RecordSummaryPanel : public GameUIPanel, public ECM_Game28 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000103, kItemLayoutKey = 0x10000102, kListClass = 0x1000008A;
    static constexpr UIElementID kRoot = 0x100039CC, kClose = 0x10003A02, kName = 0x100039CF, kMainView = 0x100039D0,
                                 kItemList = 0x100039D1, kMarkerList = 0x100039D2, kMarkerItem = 0x100039D4,
                                 kNothingListed = 0x10003BF4, kEntry = 0x100039EA, kEntryBox = 0x100039EB,
                                 kEntryFlag = 0x100039D6;
    static constexpr PropertyID kStatesOnList = 0x10005D4D, kStatesOffList = 0x10005D4C, kStateKey = 0x10005BFA,
                                kStateValue = 0x10005C8A, kMainName = 0x10001428;
    static constexpr StateID kNoMainState = 0x10000368, kFlaggedState = 0x1000037E;

    // Reads the notice's object into a summary; false when it is none. Replaceable (null: the
    // default, which refuses every object).
    using SummaryReader = bool (*)(NoticeObject* object, RecordSummary& out);
    static void SetSummaryReader(SummaryReader reader);
    // False while the default reader refuses every object.
    static bool HasSummaryReader();

    explicit RecordSummaryPanel(UIMessageHandlerBase* host);
    ~RecordSummaryPanel() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100004C2(std::int32_t record, NoticeObject* summary) override;

    void Show(DID record, const RecordSummary& summary);
    // The record's first item of type 1; the invalid DataID when it has none.
    static DID MainItem(DID record);
    const std::unordered_map<std::uint32_t, std::uint32_t>& StatesOn() const { return m_statesOn; }

private:
    bool FillItems(const RecordSummary& summary, DID main);
    void AddEntry(UIElement* list, DID item, std::uint32_t count);
    void FillMainEntry(DID main, std::uint32_t count);
    void FillMarkers(const RecordSummary& summary);

    std::unordered_map<std::uint32_t, std::uint32_t> m_statesOn;
    std::unordered_map<std::uint32_t, std::uint32_t> m_statesOff;
};
