// The entry kinds whose rows come from a list a script returns for the target: one row per
// item, most of them gathered in a sub-list that reaches the menu only when it got a row. The
// current-item fields are scratch state set just before each row is made, so a row's content is
// fixed when it is created.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/targeting/menu/TargetActionEntry.h"
#include "game/client/ui/targeting/menu/TargetActionMenu.h"

namespace {

using IdMap = std::unordered_map<std::uint32_t, std::uint32_t>;

constexpr std::uint32_t kMenuTable = 0x10000030;
constexpr std::uint32_t kListRowElement = 0x100004C0;

// With enumKey an Enum or PropertyName is accepted, without it only a UInt32. When the member is
// absent or of another type, out keeps the caller's value.
bool ReadId(const PropertyCollection& members, PropertyID id, bool enumKey, std::uint32_t& out)
{
    PropertyValue value;
    if (!members.Get(id, value)) return false;
    const PropertyType type = value.GetType();
    const bool isEnum = type == PropertyType::Enum || type == PropertyType::PropertyName;
    if (enumKey ? !isEnum : type != PropertyType::UInt32) return false;
    out = value.GetWord32();
    return true;
}

// The definition's array member of nested collections, each a key and an element id.
bool LoadIdMap(const PropertyValue& definition, PropertyID member, PropertyID key, PropertyID element, bool enumKey,
               IdMap& map)
{
    const PropertyCollection* members = definition.GetSubCollection();
    PropertyValue array;
    if (members == nullptr || !members->Get(member, array) || array.GetType() != PropertyType::Array) return false;
    // Cleared only after the array was found, so a definition without the member leaves the map as
    // it was.
    map.clear();
    std::uint32_t size = 0;
    array.GetArraySize(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        PropertyValue item;
        if (!array.GetArrayElement(i, item) || item.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* pair = item.GetSubCollection();
        std::uint32_t k = 0, v = 0;
        // A pair lacking either id is skipped. A repeated key overwrites: 2 mapped to A and later
        // to B ends as B.
        if (pair != nullptr && ReadId(*pair, key, enumKey, k) && ReadId(*pair, element, true, v)) map[k] = v;
    }
    return !map.empty();
}

std::uint32_t Lookup(const IdMap& map, std::uint32_t key, std::uint32_t fallback)
{
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

bool ResolveText(const StringInfo& text, std::u16string& out)
{
    return GetTargetMenuServices().Resolve(text, out);
}

// One sub-list being filled: its list element, its header, and the rows made for it. A sub-list
// whose element is no list takes no rows.
struct SubList {
    std::uint32_t list = 0, header = 0;
    bool usable = false;
    std::vector<TargetActionRow> rows;

    // Whether the element is a list is asked once here; FillSubList and ItemStateEntry::Add test
    // the result before they create rows.
    SubList(std::uint32_t l, std::uint32_t h) : list(l), header(h), usable(GetTargetMenuServices().IsListElement(l)) {}
    // Only the header: never shown.
    void Finish(TargetActionMenu& menu)
    {
        if (usable && !rows.empty()) menu.AddSubList(list, header, std::move(rows));
        // The rows may have been moved away above, and clearing puts the vector back into a known
        // empty state, so a second Finish adds nothing.
        rows.clear();
    }
};

// Elements that are no text-derived element first, then text elements by their texts
// (ordinal), then text-derived elements that are no text.
void SortByRowText(std::vector<TargetActionRow>& rows)
{
    // Only rows of the Text class compare by text. Rows of the other classes tie within their
    // class, and the stable sort keeps them in the order they were made. Text rows "b", "a" come
    // out as "a", "b".
    TargetMenuServices& s = GetTargetMenuServices();
    std::stable_sort(rows.begin(), rows.end(), [&s](const TargetActionRow& a, const TargetActionRow& b) {
        const auto ca = s.SortClassOf(a.element), cb = s.SortClassOf(b.element);
        if (ca != cb) return ca < cb;
        return ca == TargetRowSortClass::Text && a.text < b.text;
    });
}

PropertyValue RowValue(PropertyID id, std::uint32_t item, bool asInt)
{
    PropertyValue value(id);
    const bool ok = asInt ? value.SetInt(static_cast<std::int32_t>(item)) : value.SetUInt(item);
    // When the property does not take the number, the result is an empty value, and Run then
    // passes no row argument for it.
    return ok ? value : PropertyValue();
}

// Types 1, 22, 23 and 29: rows of item ids.
class ItemListEntry final : public TargetActionEntry {
public:
    static constexpr std::uint32_t kType1Ids = 0x011C0001, kType22Test = 0x084E000B, kType22Ids = 0x084E000A,
                                   kType22Text = 0x084E000C, kType23Ids = 0x08CC0002, kType23Text = 0x08CC0003;

    using TargetActionEntry::TargetActionEntry;

    bool AddRows(InstanceID target, TargetActionMenu* menu) override
    {
        TargetMenuServices& s = Services();
        std::vector<std::uint32_t> ids;
        switch (GetType()) {
        case 1: {
            // The count is set by ItemStateEntry from its second sub-list. If that entry ran
            // earlier on the same menu and made such rows, type 1 adds nothing.
            if (menu == nullptr || menu->SubListRowCount() > 0) return false;
            if (!s.ScriptIdList(kType1Ids, target, ids)) {
                // A failed list call makes no row; the player gets a message only if the target
                // has this property.
                if (s.Has(target, 0x10000B37)) s.ScriptMessage(0x100002B5);
                return false;
            }
            return FillSubList(*menu, SubList(0x100004C4, 0x100004C3), ids);
        }
        case 22: {
            // The script test alone decides for type 22: the answer is true without a menu, and
            // also when the id list turns out empty.
            if (!s.ScriptTest(kType22Test, target)) return false;
            if (menu == nullptr) return true;
            s.ScriptIdList(kType22Ids, target, ids);
            for (std::uint32_t id : ids) {
                m_item = id;
                AddRowTo(*menu);
            }
            return true;
        }
        case 23: {
            // Unlike type 22, a call without a menu gives false here even if the target has the
            // property.
            if (GetPresencePropertyId() == 0 || !s.Has(target, GetPresencePropertyId()) || menu == nullptr) return false;
            s.ScriptIdList(kType23Ids, target, ids);
            return FillSubList(*menu, SubList(0x10001888, 0x10001887), ids);
        }
        default: { // 29
            if (menu == nullptr || GetPresencePropertyId() == 0 || !s.Has(target, GetPresencePropertyId())) return false;
            std::vector<std::int32_t> levels;
            s.ScriptIntList(target, levels);
            for (std::int32_t level : levels) {
                // The signed level passes through the unsigned scratch field, and RowValue casts
                // it back to signed for type 29.
                m_item = static_cast<std::uint32_t>(level);
                AddRowTo(*menu);
            }
            return true;
        }
        }
    }

    void FillRow(InstanceID, TargetActionRow& row) override
    {
        if (GetRowPropertyId() != 0) row.value = RowValue(GetRowPropertyId(), m_item, GetType() == 29);
        if (GetType() == 1) row.textElement = 0x100004C6;
    }

    bool GetText(InstanceID, std::u16string& out) override
    {
        TargetMenuServices& s = Services();
        StringInfo text;
        std::u16string value;
        switch (GetType()) {
        // Failure leaves the row marked as having no text; it is still added.
        case 1: return s.DatabaseText(m_item, 0x10000895, text) && ResolveText(text, out);
        case 22: {
            std::u16string label;
            // The label is resolved only to prove that it exists. Its table and token are then
            // formatted again with the item's text as the variable, which stays empty if the item
            // has none.
            if (!ResolveText(GetLabel(), label) || m_item == 0) return false;
            if (s.ScriptItemText(kType22Text, m_item, text)) ResolveText(text, value);
            return s.Format(GetLabel().GetTable(), GetLabel().GetToken(), 0x4D3679, value, out);
        }
        case 23:
            // Type 23 reports success even when nothing resolves, so its row counts as having a
            // text, possibly an empty one.
            out.clear();
            if (s.ScriptItemText(kType23Text, m_item, text)) ResolveText(text, out);
            return true;
        default: {
            const std::string digits = std::to_string(m_item);
            // Digits are plain ASCII, so widening them one by one gives valid UTF-16. If
            // formatting fails they stand alone: item 12 shows as "12".
            value.assign(digits.begin(), digits.end());
            if (!s.Format(kMenuTable, 0x0656E0FE, 0x50AA9C, value, out)) out = value;
            return true;
        }
        }
    }

    // Type 23 runs the chosen item's own script instead of the after-run script.
    void AfterExecute(const TargetActionRow& row, TargetActionMenu& menu) override
    {
        if (GetType() != 23) {
            TargetActionEntry::AfterExecute(row, menu);
            return;
        }
        std::uint32_t item = 0;
        // The item comes from the chosen row and not from m_item, which by now holds the last item
        // a row was made for. Without a usable, non-zero item no script runs.
        if (!row.value.IsBound() || row.value.GetPropertyID() != 0x1000212A || !row.value.GetUInt(item) || item == 0)
            return;
        const std::uint32_t key = Services().ScriptItemScript(item);
        if (key != 0) Services().RunEntityScript(menu.GetTarget(), key);
    }

private:
    bool FillSubList(TargetActionMenu& menu, SubList list, const std::vector<std::uint32_t>& ids)
    {
        // Checked before the loop, so no rows are created for a sub-list that cannot take them.
        if (!list.usable) return false;
        for (std::uint32_t id : ids) {
            m_item = id;
            list.rows.push_back(CreateRow(menu));
        }
        // Read before Finish, which empties the rows.
        const bool any = !list.rows.empty();
        list.Finish(menu);
        return any;
    }

    std::uint32_t m_item = 0;
};

// Types 5 and 24: records of a script, the one named with the list left out.
class RecordListEntry final : public TargetActionEntry {
public:
    using TargetActionEntry::TargetActionEntry;

    bool AddRows(InstanceID target, TargetActionMenu* menu) override
    {
        std::vector<TargetListRecord> records;
        // Reset because the field outlives the call and GetText picks its wording by whether it is
        // 0; an id from an earlier target must not linger.
        m_listId = 0;
        Services().ScriptRecords(GetType() == 5 ? 0x01070005 : 0x0107001D, target, m_listId, records);
        bool any = false;
        for (const TargetListRecord& record : records) {
            // When the script names no list the id is 0, so a record with id 0 is left out as
            // well.
            if (record.id == m_listId) continue;
            m_item = record.id;
            m_name = record.name;
            // Must precede AddRowTo, since CreateRow copies the entry's element into the row. It
            // replaces the element that Load read, and ids missing from the map get the default.
            SetRowElementId(Lookup(m_rowElementById, record.id, kDefaultRowElement));
            // The call stands to the left of the operator on purpose: with any first, the short
            // circuit would stop adding rows after the first success.
            if (menu != nullptr) any = AddRowTo(*menu) || any;
        }
        return any;
    }
    void FillRow(InstanceID, TargetActionRow& row) override
    {
        if (GetRowPropertyId() != 0) row.value = RowValue(GetRowPropertyId(), m_item, false);
    }
    bool GetText(InstanceID, std::u16string& out) override
    {
        std::u16string name;
        // An unresolved name stays empty, and the text is formatted around it all the same.
        ResolveText(m_name, name);
        const bool type5 = GetType() == 5;
        // One of four texts, chosen by the type and by whether the script named a list.
        const std::uint32_t token = m_listId == 0 ? (type5 ? 0x039B6AFE : 0x041AA23E) : (type5 ? 0x08F339EE : 0x00F7B82E);
        return Services().Format(kMenuTable, token, type5 ? 0x0376898E : 0x0B881C54, name, out);
    }

protected:
    void LoadExtra(const PropertyValue& definition) override
    {
        // The keys are plain UInt32 record ids here, unlike the enum keys that StateRowEntry and
        // ItemStateEntry use.
        LoadIdMap(definition, 0x10003B83, 0x10003B85, kRowElement, false, m_rowElementById);
    }

private:
    IdMap m_rowElementById;
    std::uint32_t m_listId = 0, m_item = 0;
    StringInfo m_name;
};

// Type 7: one row at most, chosen by the target's state against the player's.
class StateRowEntry final : public TargetActionEntry {
public:
    static constexpr PropertyID kOwnedRecord = 0x10002E93, kOpenToFlagged = 0x10000980, kTargetValue = 0x100013AB,
                                kPlayerValue = 0x10001089;

    using TargetActionEntry::TargetActionEntry;

    bool AddRows(InstanceID target, TargetActionMenu* menu) override
    {
        TargetMenuServices& s = Services();
        const InstanceID player = s.LocalPlayer();
        if (player == kInvalidEntityInstanceID) return false;
        PropertyValue value;
        // Cleared first, so the two branches that do not set it cannot carry over a value from an
        // earlier target.
        m_value = 0;
        // The order decides when several cases hold: an owned record wins over a flagged player,
        // and only if neither holds are the two values compared.
        if (HasOwnedRecord(target)) {
            SetRowElementId(m_rowElementA);
        } else if (s.PlayerFlagged(player)) {
            bool open = false;
            if (!s.Inq(target, kOpenToFlagged, value) || !value.GetBool(open) || !open) return false;
            SetRowElementId(m_rowElementB);
        } else {
            std::uint32_t mine = 0, theirs = 0;
            if (!s.Inq(target, kTargetValue, value) || !value.GetEnum(theirs)) return false;
            // Both sides need the property and the values must be equal: 2 against 2 makes a row
            // with the element mapped to 2, while 1 against 2 makes none.
            if (!s.Inq(player, kPlayerValue, value) || !value.GetEnum(mine) || mine != theirs) return false;
            // Kept for GetText, which turns the value into the name shown in the row.
            m_value = theirs;
            SetRowElementId(Lookup(m_rowElementByValue, theirs, kDefaultRowElement));
        }
        if (menu == nullptr) return true;
        return AddRowTo(*menu);
    }

    bool GetText(InstanceID target, std::u16string& out) override
    {
        TargetMenuServices& s = Services();
        PropertyValue value;
        StringInfo text;
        if (GetTextPropertyId() != 0 && s.Inq(target, GetTextPropertyId(), value) &&
            value.GetType() == PropertyType::StringInfo && value.GetStringInfo(text)) {
            // The target's own text property is final once it holds a string: true is returned
            // even if the string does not resolve.
            ResolveText(text, out);
            return true;
        }
        std::u16string name;
        std::uint32_t token = 0x0204E9CE, variable = 0;
        // The same tests in the same order as in AddRows, so that text and row element describe
        // the same case. A change to one must be made in the other.
        if (HasOwnedRecord(target)) {
            token = 0x076CD7AE;
        } else if (s.PlayerFlagged(s.LocalPlayer())) {
            token = 0x081E8C2E;
        } else {
            variable = 0x480683;
            s.EnumText(m_value, name);
        }
        // A failed format gives an empty text but still counts as one.
        if (!s.Format(kMenuTable, token, variable, name, out)) out.clear();
        return true;
    }

protected:
    void LoadExtra(const PropertyValue& definition) override
    {
        const PropertyCollection* members = definition.GetSubCollection();
        PropertyValue pair;
        if (members != nullptr && members->Get(0x10003B8F, pair) && pair.GetSubCollection() != nullptr) {
            // The two elements are read independently; one that is missing stays 0.
            ReadId(*pair.GetSubCollection(), 0x10003B92, true, m_rowElementA);
            ReadId(*pair.GetSubCollection(), 0x10003B90, true, m_rowElementB);
        }
        LoadIdMap(definition, 0x10003B94, 0x10003B93, kRowElement, true, m_rowElementByValue);
    }

private:
    static bool HasOwnedRecord(InstanceID target)
    {
        PropertyValue value;
        std::uint32_t id = 0;
        // An id of 0 counts as no record.
        return GetTargetMenuServices().Inq(target, kOwnedRecord, value) && value.GetUInt(id) && id != 0;
    }

    IdMap m_rowElementByValue;
    std::uint32_t m_value = 0, m_rowElementA = 0, m_rowElementB = 0;
};

// Type 9: the target's items in six sub-lists over three scripts, by the state of each item.
class ItemStateEntry final : public TargetActionEntry {
public:
    static constexpr std::uint32_t kFirstLists = 0x011F0019, kItemKind = 0x011F0012, kItemReady = 0x09E80012,
                                   kSecondList = 0x011F0064, kThirdList = 0x011F0048, kUsable = 0x011F00DA,
                                   kCooling = 0x011F0049, kRecharge = 0x011F00C0;
    static constexpr std::uint32_t kGroupList = 0x100004BF;

    using TargetActionEntry::TargetActionEntry;

    bool AddRows(InstanceID target, TargetActionMenu* menu) override
    {
        if (menu == nullptr) return false;
        TargetMenuServices& s = Services();
        // The result is whether the menu's row count grew, so rows added by earlier entries have
        // to be set apart.
        const std::uint32_t before = menu->GetRowCount();

        std::vector<std::uint32_t> x, y;
        s.ScriptIdLists(target, x, y);
        SubList a(kGroupList, 0x100004BD), b(kGroupList, 0x100004BE), c(kGroupList, 0x1000270F);
        for (std::uint32_t id : x) {
            const std::int32_t kind = s.ScriptItemInt(kItemKind, id);
            // The kind is checked first and the ready test is asked only for other kinds. Kind
            // 0x20000000 gives state 4, 0x10000000 gives 2, and anything else 3 when ready or 5
            // when not.
            const std::int32_t state = kind == 0x20000000 ? 4 : kind == 0x10000000 ? 2 : s.ScriptTest(kItemReady, id) ? 3 : 5;
            // State 2 goes to a, 5 to c, and 3 and 4 to b. The ids in y join a as state 7, so that
            // sub-list mixes two states before it is sorted.
            Add(*menu, state == 2 ? a : state == 5 ? c : b, id, state);
        }
        for (std::uint32_t id : y) Add(*menu, a, id, 7);
        // Taken before Finish moves the rows away. ItemListEntry reads this count to hold back its
        // type 1 rows.
        if (!b.rows.empty()) menu->SubListRowCount() = static_cast<std::uint32_t>(b.rows.size());
        // Only these three are sorted by text; the sub-lists made further down keep the order
        // their scripts gave.
        for (SubList* list : {&a, &b, &c}) SortByRowText(list->rows);
        a.Finish(*menu);
        b.Finish(*menu);
        c.Finish(*menu);

        std::vector<std::uint32_t> second;
        s.ScriptIdList(kSecondList, target, second);
        SubList d(kGroupList, 0x10001B98);
        for (std::uint32_t id : second) Add(*menu, d, id, 6);
        d.Finish(*menu);

        std::vector<std::uint32_t> third;
        s.ScriptIdList(kThirdList, target, third);
        SubList waiting(kGroupList, 0x1000101D), ready(kGroupList, 0x100034EB);
        for (std::uint32_t id : third) {
            if (s.ScriptTest(kUsable, id)) Add(*menu, ready, id, 8);
            else Add(*menu, waiting, id, 1);
        }
        // Depends on the ids the script returned and not on the rows made, so it is set even when
        // the sub-lists below cannot take rows.
        if (!third.empty()) menu->NoAutoRun() = true;
        waiting.Finish(*menu);
        ready.Finish(*menu);
        return menu->GetRowCount() > before;
    }

    void FillRow(InstanceID, TargetActionRow& row) override
    {
        if (GetRowPropertyId() != 0) row.value = RowValue(GetRowPropertyId(), m_item, false);
        row.textElement = m_state == 1 ? 0x1000111F : m_state == 8 ? 0x100034ED : 0;
    }

    void DecorateRow(TargetActionRow& row) override
    {
        TargetMenuServices& s = Services();
        if (m_state == 1 || m_state == 8) {
            row.countdown = m_state == 1 ? 0x10001014 : 0x100034EE;
            row.countdownEnd = static_cast<float>(s.ScriptItemInt(kCooling, m_item));
            // States 1 and 8 both count down to the kCooling time, but only a row in state 1 is
            // disabled.
            row.disabled = m_state == 1;
        } else if (m_state == 3) {
            row.countdown = 0x10003195;
            const std::int32_t time = s.ScriptItemInt(kRecharge, m_item);
            // A time of 0 or less hides the countdown and leaves its end alone; a time of 30 shows
            // it with an end of 30.
            row.countdownHidden = time < 1;
            if (time >= 1) row.countdownEnd = static_cast<float>(time);
        }
    }

    bool GetText(InstanceID, std::u16string& out) override
    {
        StringInfo name;
        std::u16string text;
        if (!Services().DatabaseText(m_item, 0x10001428, name) || !ResolveText(name, text)) return false;
        // States 1 and 4 wrap the name in a formatted text; the others show the bare name.
        if (m_state != 1 && m_state != 4) {
            out = std::move(text);
            return true;
        }
        return Services().Format(0x10000041, 0x073C4019, 0x569A84, text, out);
    }

    // An item the target can use right away goes through the item notice, unless the game
    // gives a reason not to.
    void Execute(TargetActionMenu& menu) override
    {
        TargetMenuServices& s = Services();
        PropertyValue value;
        std::uint32_t item = 0;
        // The item is taken from the arguments Run filled in, because m_item still holds the last
        // item listed and not the one chosen. It stays 0 if the argument is missing.
        if (GetRowPropertyId() != 0 && menu.GetArguments().Get(GetRowPropertyId(), value)) value.GetUInt(item);
        if (!s.ScriptTest(kUsable, item)) {
            // An item that fails the usable test takes the default route through the player's
            // action script.
            TargetActionEntry::Execute(menu);
            return;
        }
        const InstanceID player = s.LocalPlayer();
        if (player == kInvalidEntityInstanceID) return;
        std::int32_t message = 0;
        // A blocking reason is shown in place of the use notice. The started script below runs in
        // both cases.
        if (s.ScriptBlockingMessage(player, item, message)) {
            s.ScriptMessage(message);
        } else {
            PropertyCollection use;
            use.SetUInt(0x10005E35, item);
            use.SetInstanceID(0x10005E36, menu.GetTarget());
            use.SetInstanceID(0x10005E57, menu.GetTarget());
            s.SendUseItem(use);
        }
        s.ScriptInteractionStarted(player);
    }

protected:
    void LoadExtra(const PropertyValue& definition) override
    {
        // The keys are enum values matched against the state numbers that Add passes in.
        LoadIdMap(definition, 0x10003B7D, 0x10003B7E, kRowElement, true, m_rowElementByState);
    }

private:
    void Add(TargetActionMenu& menu, SubList& list, std::uint32_t id, std::int32_t state)
    {
        if (!list.usable) return;
        // Both fields must be set before CreateRow, which calls FillRow, DecorateRow and GetText,
        // and all three read them.
        m_item = id;
        m_state = state;
        // States the definition does not list fall back to kListRowElement and not to the entry's
        // general default.
        SetRowElementId(Lookup(m_rowElementByState, static_cast<std::uint32_t>(state), kListRowElement));
        list.rows.push_back(CreateRow(menu));
    }

    IdMap m_rowElementByState;
    std::uint32_t m_item = 0;
    std::int32_t m_state = 0;
};

} // namespace

std::unique_ptr<TargetActionEntry> CreateTargetActionListEntry(std::int32_t type)
{
    switch (type) {
    case 1:
    case 22:
    case 23:
    // ItemListEntry treats every type other than 1, 22 and 23 as 29, and RecordListEntry every
    // type other than 5 as 24. A number added here therefore needs its own case in the class, or
    // it silently behaves like those.
    case 29: return std::make_unique<ItemListEntry>(type);
    case 5:
    case 24: return std::make_unique<RecordListEntry>(type);
    case 7: return std::make_unique<StateRowEntry>(type);
    case 9: return std::make_unique<ItemStateEntry>(type);
    // Null tells CreateTargetActionEntry to build a plain entry instead.
    default: return nullptr;
    }
}
