// Shared pieces of the currency tests: game scripts and data answered from tables, the string
// table texts the displays use, and the element and entity worlds.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/currency/CurrencyServices.h"
#include "support/gameui/GameUITestKit.h"

namespace currencytest {

// Stands in for the game's scripts and data so that currency displays can run from plain maps. The
// fake service registers itself for as long as it lives, answers lookups from maps that tests edit
// freely, and counts or records the calls that tests need to observe. Alongside it, the string
// table helper installs the amount wordings for its own lifetime, and small readers turn an
// element into the text or image it shows. Tests set the maps first, then trigger an element, then
// read the result.
inline constexpr std::uint32_t kGold = 0x27000001, kMarks = 0x27000002, kUnknown = 0x27000003;
inline constexpr std::uint32_t kGoldIcon = 0x06000101, kMarksIcon = 0x06000102;
inline constexpr std::int32_t kGoldType = 3, kMarksType = 7;
inline constexpr DID kAmountTableDid = 0x25000065, kConfirmTableDid = 0x250000A9;

class CurrencyGlobalSource final : public GlobalNoticeSource {};

struct FakeCurrency final : CurrencyServices {
    // The registration is a single slot: a second instance would take it over, and destroying
    // either one clears it.
    FakeCurrency() { CurrencyServices::Set(this); }
    ~FakeCurrency() override { CurrencyServices::Set(nullptr); }

    bool CurrencyOfType(std::int32_t type, std::uint32_t& currency) override
    {
        const auto it = types.find(type);
        // On a miss the output is left as it was, so a caller sees only the false return.
        if (it == types.end()) return false;
        currency = it->second;
        return true;
    }
    bool IconOfType(std::int32_t, std::uint32_t&) override { return false; }
    StringInfo AmountText(std::uint32_t currency, std::uint32_t amount) override
    {
        StringInfo text;
        const auto it = names.find(currency);
        // A currency without a name gives an empty text instead of a failure.
        if (it == names.end()) return text;
        std::u16string shown = it->second;
        // Marks amount wording so it can be told from a title: TitleText asks with 2 and gets
        // "Gold", while an amount of 41 gets "#Gold".
        if (amount != 2) shown = std::u16string(u"#") + shown;
        text.SetLiteral(RefWString(shown.c_str()), false);
        return text;
    }
    StringInfo TitleText(std::uint32_t currency) override { return AmountText(currency, 2); }
    bool ReadBalance(WorldEntity*, std::uint32_t currency, std::uint32_t& balance) override
    {
        // Counted before the lookup, so failed reads are included.
        ++balanceReads;
        const auto it = balances.find(currency);
        if (it == balances.end()) return false;
        balance = it->second;
        return true;
    }
    std::uint32_t UncappedValue() override { return uncapped; }
    bool IsFlagged(std::uint32_t currency) override { return currency == flagged; }
    std::uint32_t SpendableBalance(std::uint32_t currency) override
    {
        ++spendableReads;
        const auto it = balances.find(currency);
        // Uses the same map as ReadBalance, but a missing entry counts as a balance of 0 instead
        // of a failure.
        return it != balances.end() ? it->second : 0;
    }
    bool UnitPrice(std::int32_t, const PropertyCollection&, std::uint32_t& price) override
    {
        // Succeeds with the same price for any type, even one that has no currency, so a refused
        // purchase in such a test comes from the currency lookup and not from the price.
        price = unitPrice;
        return true;
    }
    bool Description(std::int32_t, StringInfo&) override { return false; }
    void Confirm(std::int32_t type, const PropertyCollection& parameters) override
    {
        std::int32_t quantity = 0;
        // The quantity is taken from the parameters handed back, which shows that they came
        // through the confirmation along with the type.
        parameters.GetInt(0x10005E46, quantity);
        confirmed.emplace_back(type, quantity);
    }
    bool DataUInt(std::uint32_t currency, PropertyID id, std::uint32_t& out) override
    {
        // Only the icon property is answered, and only for gold and marks; other ids and
        // currencies fail.
        if (id != kIconProperty) return false;
        if (currency == kGold) out = kGoldIcon;
        else if (currency == kMarks) out = kMarksIcon;
        else return false;
        return true;
    }
    bool DataEnum(std::uint32_t currency, PropertyID id, std::uint32_t& out) override
    {
        const auto it = categories.find(currency);
        if (id != kCategoryProperty || it == categories.end()) return false;
        out = it->second;
        return true;
    }
    bool DataProperty(std::uint32_t, PropertyID, PropertyValue&) override { return false; }
    bool CategoryName(std::uint32_t category, StringInfo& out) override
    {
        const auto it = categoryNames.find(category);
        if (it == categoryNames.end()) return false;
        out.SetLiteral(RefWString(it->second.c_str()), false);
        return true;
    }
    UIElement* CreateRow(std::uint32_t layoutKey, std::uint32_t elementId) override
    {
        // Without a row maker no rows can be created; a test that needs them assigns one before
        // its first row is requested.
        return rowMaker ? rowMaker(layoutKey, elementId) : nullptr;
    }

    // kUnknown is missing from the type, name and category maps, so it stays unknown until a test
    // adds it.
    std::map<std::int32_t, std::uint32_t> types{{kGoldType, kGold}, {kMarksType, kMarks}};
    std::map<std::uint32_t, std::u16string> names{{kGold, u"Gold"}, {kMarks, u"Marks"}};
    std::map<std::uint32_t, std::uint32_t> balances;
    // Category 9 has a name but no currency assigned to it, so its header has to come from
    // something other than a balance.
    std::map<std::uint32_t, std::u16string> categoryNames{{1, u"Coins"}, {2, u"Tokens"}, {9, u"Featured"}};
    std::map<std::uint32_t, std::uint32_t> categories{{kGold, 1}, {kMarks, 2}};
    // A cap equal to this value means no cap. The default is the largest 32-bit number, so small
    // caps such as 50 count as real ones.
    std::uint32_t uncapped = 0xFFFFFFFFu;
    std::uint32_t flagged = 0;
    std::uint32_t unitPrice = 0;
    int balanceReads = 0, spendableReads = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> confirmed;
    std::function<UIElement*(std::uint32_t, std::uint32_t)> rowMaker;
};

inline void DefineProperties(std::initializer_list<std::pair<PropertyID, PropertyType>> defs)
{
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

// The string tables: amounts read "<AMOUNT> coins", worded amounts "<text> (<AMOUNT>)".
struct CurrencyTexts {
    CurrencyTexts()
    {
        // The grammar and the table mapping are filled in before they are installed for the
        // displays to use.
        stringtable_test::FillEnglish(english);
        strings.grammar = &english;
        strings.mapped[0x10000065] = kAmountTableDid;
        strings.mapped[0x100000A9] = kConfirmTableDid;
        SetStringTableServices(&strings);
        LanguageGrammar::Install(&english);
    }
    ~CurrencyTexts()
    {
        // Both installations are undone, since they point at members of this object.
        LanguageGrammar::Uninstall();
        SetStringTableServices(nullptr);
    }
    void Add(DID table, std::uint32_t token, std::vector<const char16_t*> pieces, std::vector<std::uint32_t> hashes)
    {
        // A text with n variables needs n + 1 pieces: {"", " coins"} goes with one hash and {"", "
        // (", ")"} with two.
        StringTableEntry& entry = strings.Table(table).AddEntry(token);
        for (auto* p : pieces) entry.pieces.Add(RefWString(p));
        for (auto h : hashes) entry.variableHashes.Add(h);
    }
    LanguageGrammar english;
    stringtable_test::FakeServices strings;
};

// The text an element shows.
inline std::u16string Shown(UIElement* element)
{
    auto* text = dynamic_cast<UIElement_Text*>(element);
    // The marker keeps a missing or non-text element apart from a text element that is merely
    // empty.
    if (text == nullptr) return u"<none>";
    // The string is kept in a local so that the view taken from it stays valid while it is copied.
    const RefWString value = text->GetText();
    return std::u16string(value.GetView());
}

// The image an element was last given.
inline DID ImageOf(UIElement* element)
{
    // Gives 0 both for a null element and for one without an image, so a lookup that finds nothing
    // can be passed in directly.
    return element != nullptr && element->GetMainImage() != nullptr ? element->GetMainImage()->GetImageId() : 0;
}

} // namespace currencytest
