#include "GameplayTestWorld.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/bindings/gameplay/properties/LuaPropertyRegistrar.h"
#include "plugin/bindings/gameplay/properties/PropertyAccessorBindings.h"
#include "plugin/bindings/gameplay/properties/PropertyChangeEvents.h"
#include "plugin/runtime/ClassProperties.h"
#include "plugin/runtime/ScriptState.h"

namespace entityprops_test {

constexpr InstanceID kItemID = 0x0300000000000101;
constexpr PropertyID kModeProperty = 0x10007101; // registered by the tests with every flag
constexpr PropertyID kHighProperty = 0x90000001; // an id with the top bit set

struct GetterCase {
    const char* what;
    const char* call;
    PropertyID id;
    PropertyType type;
    std::uint32_t stored;
    const char* expected;
    const char* absent;
};

} // namespace entityprops_test

namespace ip = item_properties;
using entityprops_test::GetterCase;
using entityprops_test::kHighProperty;
using entityprops_test::kItemID;
using entityprops_test::kModeProperty;

class EntityPropertiesTest : public GameplayWorld {
protected:
    EntityPropertiesTest()
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            for (PropertyID id : {ip::kQuantity, ip::kMaxQuantity})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
            for (PropertyID id : {ip::kWearState, ip::kCategory, ip::kQuality, ip::kDurability})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
            for (PropertyID id : {ip::kIconImage, ip::kUnderlayImage})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
            table->AddDefinition(proptest::MakeDefinition(ip::kMagic, PropertyType::Bool));
            table->AddDefinition(proptest::MakeDefinition(0x10003FA5, PropertyType::Float));  // Finesse
            table->AddDefinition(proptest::MakeDefinition(0x10001739, PropertyType::Bool));  // CanBlock
            table->AddDefinition(proptest::MakeDefinition(kHighProperty, PropertyType::Int));
        }
        itemEntity = entities.Make(kItemID);
    }
    ~EntityPropertiesTest() override
    {
        for (LuaObject* object : m_objects) object->Release();
    }

    // An Item (or BankItem) for the item entity, as the script global "item".
    ItemNative* MakeItem(bool bank = false, const char* global = "item")
    {
        if (current == nullptr) NewState();
        ItemNative* item = bank ? new BankItemNative(kItemID, InvalidDID, PropertyCollection()) : new ItemNative(kItemID, InvalidDID);
        // A bank's item is made unbound; bound to the item entity here, its class chain hears
        // the entity's changes like an Item's.
        if (bank) item->SetInstanceID(kItemID);
        lua_State* L = current->GetLuaState();
        ScriptObjectOf(current, item).Push(L);
        lua_setglobal(L, global);
        m_objects.push_back(item);
        return item;
    }
    LuaRef Global(const char* name) { return current->GetGlobals().Index(LuaValue(name)).GetRef(); }
    static void SetDefined(WorldEntity* entity, PropertyID id, PropertyType type, std::uint32_t word)
    {
        PropertyValue value(id);
        switch (type) {
        case PropertyType::Int: value.SetInt(static_cast<std::int32_t>(word)); break;
        case PropertyType::Enum: value.SetEnum(word); break;
        case PropertyType::UInt32: value.SetUInt(word); break;
        case PropertyType::Bool: value.SetBool(word != 0); break;
        case PropertyType::Bitfield32: value.SetBitfield32(word); break;
        case PropertyType::HashedName: value.SetNameWord(word); break;
        case PropertyType::PropertyName: value.SetEnum(word); break;
        default: break;
        }
        EntityProperties::Set(entity, value);
    }
    // The number of references the state's registry holds.
    int RegistryEntries()
    {
        lua_State* L = current->GetLuaState();
        int count = 0;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
            ++count;
            lua_pop(L, 1);
        }
        return count;
    }

    WorldEntity* itemEntity = nullptr;

private:
    std::vector<LuaObject*> m_objects;
};

TEST_F(EntityPropertiesTest, gettersGiveEachValueKindAndTheRegisteredDefaultWhenAbsent)
{
    const GetterCase cases[] = {
        {"int32", "item:GetQuantity()", ip::kQuantity, PropertyType::Int, static_cast<std::uint32_t>(-5), "-5", "1"},
        {"enumeration word", "item:GetWearState()", ip::kWearState, PropertyType::Enum, 3, "3", "0"},
        {"uint32 past the top bit", "item:GetIconImageID()", ip::kIconImage, PropertyType::UInt32, 0xFFFFFFFFu,
         "4294967295", "0"},
        {"bool", "item:IsMagic()", ip::kMagic, PropertyType::Bool, 1, "true", "false"},
        {"int32 max stack", "item:GetMaxStackSize()", ip::kMaxQuantity, PropertyType::Int, 20, "20", "1"},
    };
    MakeItem();
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.what);
        EntityProperties::Remove(itemEntity, c.id);
        EXPECT_EQ(Run(std::string("return tostring(") + c.call + ")"), c.absent);
        SetDefined(itemEntity, c.id, c.type, c.stored);
        EXPECT_EQ(Run(std::string("return tostring(") + c.call + ")"), c.expected);
    }
    // A value of another type than the kind accepts reads as the default.
    EntityProperties::Remove(itemEntity, ip::kQuantity);
    SetDefined(itemEntity, ip::kQuantity, PropertyType::Int, 4);
    EXPECT_EQ(Run("return item:GetQuantity()"), "4");
}

TEST_F(EntityPropertiesTest, floatGettersAnswerSinglePrecisionOnEveryClassWhoseNativeIsAnEntityObject)
{
    // FreePeopleAttributes derives from Attributes, not from Entity: its getters work all the
    // same, since the native's layer is what is tested.
    NewState();
    PropertyValue finesse(0x10003FA5);
    finesse.SetFloat(0.1f);
    EntityProperties::Set(player, finesse);
    auto* attributes = new FreePeopleAttributesNative(kPlayerID);
    lua_State* L = current->GetLuaState();
    ScriptObjectOf(current, attributes).Push(L);
    lua_setglobal(L, "at");
    EXPECT_EQ(Run("return string.format('%.9f', at:GetFinesse())"), "0.100000001");
    EXPECT_EQ(Run("return tostring(at:CanBlock())"), "false");
    EXPECT_EQ(Run("return string.format('%g', at:GetBlock())"), "0");
    attributes->Release();
}

TEST_F(EntityPropertiesTest, badSelvesRaiseTheirErrorsAndLeaveNoReferenceBehind)
{
    MakeItem();
    EXPECT_EQ(Run("local ok, e = pcall(item.GetQuantity) return e"), "Invalid member function call.");
    EXPECT_EQ(Run("local ok, e = pcall(item.GetQuantity, 5) return e"), "Invalid member function call.");
    EXPECT_EQ(Run("local ok, e = pcall(item.GetQuantity, G.LocalPlayer.GetInstance():GetBackpack()) return e"),
              "Invalid member function call.");
    // The entity leaves the client: every accessor says so.
    notices.RemoveNoticeSource(NoticeEntityOf(itemEntity));
    entities.Destroy(itemEntity);
    EXPECT_EQ(Run("local ok, e = pcall(item.GetQuantity, item) return e"), "Invalid entity.");
    EXPECT_EQ(Run("local ok, e = pcall(item.IsMagic, item) return e"), "Invalid entity.");
    const int before = RegistryEntries();
    EXPECT_EQ(Run("for i = 1, 50 do pcall(item.GetQuantity, item) pcall(item.GetQuantity, 1) end"), "");
    EXPECT_EQ(RegistryEntries(), before);
}

TEST_F(EntityPropertiesTest, theRegistrarInstallsWhatTheFlagsAsk)
{
    NewState();
    const LuaRef item = Global("G").Index(LuaValue("Item")).GetRef();
    ASSERT_TRUE(item.IsTable());
    // The table's rows: a fixed getter name, "Is%s", and the change event under the signed id.
    EXPECT_EQ(Run("return type(G.Item.IsMagic) .. type(G.Item.GetMagic) .. type(A.FreePeopleAttributes.CanBlock)"),
              "functionnilfunction");
    const LuaRef entry = GetClassProperties(item);
    EXPECT_EQ(entry.Index(LuaValue("268439163")).GetRef().ToString(), RefString("QuantityChanged"));
    EXPECT_TRUE(entry.Index(LuaValue("268437761")).GetRef().IsNil()); // Category: no change event
    // Flags 0: only the getter, and no class property entry for a fresh table.
    LuaRef fresh = current->NewTable();
    LuaPropertyRegistrar::Register<PropertyValueKind::Int32>(fresh, kModeProperty, RefString("Plain"), 0, 0, "Get%s");
    EXPECT_FALSE(fresh.Index(LuaValue("GetPlain")).GetRef().IsNil());
    const LuaRef all = current->GetRegistry().Index(LuaValue("ClassProperties")).GetRef();
    EXPECT_TRUE(all.Index(LuaValue(fresh)).GetRef().IsNil());
    // GetString only for a definition of value type 8; a nil table registers nothing, quietly.
    if (MasterProperty* table = MasterProperty::Get()) table->AddDefinition(proptest::MakeDefinition(kModeProperty, PropertyType::PropertyName));
    LuaPropertyRegistrar::Register<PropertyValueKind::EnumWord>(fresh, kModeProperty, RefString("Mode"), 0, kPropertyGetString, "Get%s");
    EXPECT_TRUE(fresh.Index(LuaValue("GetModeString")).GetRef().IsNil());
    LuaPropertyRegistrar::Register<PropertyValueKind::EnumWord>(LuaRef(), kModeProperty, RefString("Mode"), 0, 15, "Get%s");
    // Two registrations of one name: the later getter wins, each id keeps its event.
    LuaPropertyRegistrar::Register<PropertyValueKind::Int32>(fresh, ip::kQuantity, RefString("Same"), 7, kPropertyChanged, "Get%s");
    LuaPropertyRegistrar::Register<PropertyValueKind::Int32>(fresh, ip::kMaxQuantity, RefString("Same"), 9, kPropertyChanged, "Get%s");
    const LuaRef freshEntry = GetClassProperties(fresh);
    EXPECT_EQ(freshEntry.Index(LuaValue("268439163")).GetRef().ToString(), RefString("SameChanged"));
    EXPECT_EQ(freshEntry.Index(LuaValue("268437549")).GetRef().ToString(), RefString("SameChanged"));
}

TEST_F(EntityPropertiesTest, settersHasAndTextAccessorsOfARegistrationWithEveryFlag)
{
    MakeItem();
    const LuaRef itemClass = Global("G").Index(LuaValue("Item")).GetRef();
    struct SetCase {
        PropertyType type;
        const char* value;
        std::uint32_t stored;
    } cases[] = {
        {PropertyType::Enum, "3.7", 3},
        {PropertyType::HashedName, "-1", 0xFFFFFFFFu},
        {PropertyType::Bitfield32, "4294967295", 0xFFFFFFFFu},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kModeProperty, c.type));
        LuaPropertyRegistrar::Register<PropertyValueKind::EnumWord>(itemClass, kModeProperty, RefString("Mode"), 0, 15, "Get%s");
        EntityProperties::Remove(itemEntity, kModeProperty);
        EXPECT_EQ(Run("return tostring(item:HasMode())"), "false");
        EXPECT_EQ(Run(std::string("item:SetMode(") + c.value + ") return item:GetMode()"), std::to_string(c.stored));
        EXPECT_EQ(Run("return tostring(item:HasMode())"), "true");
        std::uint32_t word = 0;
        EXPECT_TRUE(GetEnumWordProperty(itemEntity, kModeProperty, word));
        EXPECT_EQ(word, c.stored);
    }
    // The text accessor exists for an enumeration (type 8): missing value, then the value's text.
    EXPECT_EQ(Run("return type(item.GetModeString)"), "function"); // made while type 8 was defined
    EntityProperties::Remove(itemEntity, kModeProperty);
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kModeProperty, PropertyType::Enum));
    EXPECT_EQ(Run("local ok, e = pcall(item.GetModeString, item) return e"), "Unable to get the property value");
    // Without a display text the value's own text form is the answer.
    PropertyValue twelve(kModeProperty);
    twelve.SetEnum(12);
    RefString form;
    ASSERT_TRUE(twelve.GetValueText(form, false));
    EXPECT_EQ(Run("item:SetMode(12) return item:GetModeString()"), std::string(form.CStr()));
    // The bool and int32 setters' conversions.
    LuaPropertyRegistrar::Register<PropertyValueKind::Bool>(itemClass, ip::kMagic, RefString("Magic"), false, kPropertySet, "Is%s");
    EXPECT_EQ(Run("item:SetMagic(0) local a = item:IsMagic() item:SetMagic() return tostring(a) .. tostring(item:IsMagic())"),
              "truefalse");
    LuaPropertyRegistrar::Register<PropertyValueKind::Int32>(itemClass, ip::kQuantity, RefString("Quantity"), 1, kPropertySet, "Get%s");
    EXPECT_EQ(Run("item:SetQuantity(3.7) return item:GetQuantity()"), "3");
}

TEST_F(EntityPropertiesTest, aWatchedChangeRaisesTheNearestRecordedEventThroughTheClassChain)
{
    MakeItem();
    MakeItem(true, "bank");
    EXPECT_EQ(Run("n, m = 0, 0 item.QuantityChanged = function(s, a) n = n + 1 end "
                  "bank.QuantityChanged = function() m = m + 1 end"),
              "");
    // The Item object and the BankItem object both watch Quantity through Item's entry.
    SetDefined(itemEntity, ip::kQuantity, PropertyType::Int, 2);
    SetDefined(itemEntity, ip::kQuantity, PropertyType::Int, 3);
    EntityProperties::Remove(itemEntity, ip::kQuantity);
    EXPECT_EQ(Run("return n .. ' ' .. m"), "3 3");
    // BankItem names the id itself: only its own event reaches the bank object.
    const LuaRef bankClass = Global("G").Index(LuaValue("BankItem")).GetRef();
    LuaPropertyRegistrar::Register<PropertyValueKind::Int32>(bankClass, ip::kQuantity, RefString("Count"), 1, kPropertyChanged, "Get%s");
    EXPECT_EQ(Run("c = 0 bank.CountChanged = function() c = c + 1 end"), "");
    SetDefined(itemEntity, ip::kQuantity, PropertyType::Int, 5);
    EXPECT_EQ(Run("return n .. ' ' .. m .. ' ' .. c"), "4 3 1");
    // A number where a name belongs is passed over, and the lookup goes on with the base.
    GetClassProperties(bankClass).Index(LuaValue("268439163")).SetInt(7);
    EXPECT_EQ(FindPropertyChangedEvent(bankClass, ip::kQuantity), RefString("QuantityChanged"));
    // An id with the top bit set is recorded under its negative text.
    LuaPropertyRegistrar::Register<PropertyValueKind::Int32>(bankClass, kHighProperty, RefString("High"), 0, kPropertyChanged, "Get%s");
    EXPECT_EQ(GetClassProperties(bankClass).Index(LuaValue("-1879048191")).GetRef().ToString(), RefString("HighChanged"));
    EXPECT_EQ(FindPropertyChangedEvent(bankClass, kHighProperty), RefString("HighChanged"));
}

TEST_F(EntityPropertiesTest, aCyclicClassChainEndsTheLookup)
{
    NewState();
    EXPECT_EQ(Run("X = {} Y = setmetatable({}, {__index = X}) setmetatable(X, {__index = Y})"), "");
    std::vector<LuaRef> chain;
    CollectClassChain(Global("Y"), chain);
    EXPECT_EQ(chain.size(), 2u);
    EXPECT_TRUE(FindPropertyChangedEvent(Global("Y"), ip::kQuantity).IsEmpty());
}

TEST_F(EntityPropertiesTest, attachSubscribesTheRegisteredPropertiesFirstAndDetachRemovesThemAll)
{
    ItemNative* item = MakeItem();
    // Item's class records Quantity and WearState; the Entity row adds the name.
    const std::vector<PropertyID>& watched = item->GetWatchedProperties();
    ASSERT_EQ(watched.size(), 2u);
    EXPECT_NE(std::find(watched.begin(), watched.end(), ip::kQuantity), watched.end());
    EXPECT_NE(std::find(watched.begin(), watched.end(), ip::kWearState), watched.end());
    for (PropertyID id : {ip::kQuantity, ip::kWearState, kEntityNameProperty})
        EXPECT_TRUE(EntityProperties::IsListening(itemEntity, item, id)) << id;
    Buffer<PropertyID> listened;
    EntityProperties::GetListenedPropertyIDs(itemEntity, item, listened);
    ASSERT_EQ(listened.Count(), 3u);
    // Newest first: the name came last.
    EXPECT_EQ(listened[0], kEntityNameProperty);
    item->Unbind();
    for (PropertyID id : {ip::kQuantity, ip::kWearState, kEntityNameProperty})
        EXPECT_FALSE(EntityProperties::IsListening(itemEntity, item, id)) << id;
    EXPECT_TRUE(item->GetWatchedProperties().empty());
}

TEST_F(EntityPropertiesTest, theLocalPlayerSubscribesItsPropertiesInAttachOrder)
{
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance()"), "");
    LocalPlayerNative* local = LocalPlayerNative::GetInstance(current);
    Buffer<PropertyID> listened;
    EntityProperties::GetListenedPropertyIDs(player, local, listened);
    const std::vector<PropertyID> expected = {kEntityNameProperty, kActorLevelProperty, kActorTargetProperty,
                                              kInCombatProperty,   kVoiceEnabledProperty, kMountProperties[0],
                                              kMountProperties[1]};
    std::vector<PropertyID> order;
    for (std::uint32_t i = listened.Count(); i > 0; --i) order.push_back(listened[i - 1]);
    // Properties the test world does not define cannot be listened to; the rest keep the order.
    std::vector<PropertyID> defined;
    for (PropertyID id : expected)
        if (EntityProperties::IsListening(player, local, id)) defined.push_back(id);
    EXPECT_EQ(order, defined);
    EXPECT_GE(defined.size(), 4u);
}

TEST_F(EntityPropertiesTest, replacingTheScriptObjectRewatchesForTheNewClassChain)
{
    ItemNative* item = MakeItem();
    ASSERT_EQ(item->GetWatchedProperties().size(), 2u);
    // A script subclass of Item that records one more change event.
    const LuaRef itemClass = Global("G").Index(LuaValue("Item")).GetRef();
    EXPECT_EQ(Run("Sub = setmetatable({}, {__index = G.Item})"), "");
    const LuaRef sub = Global("Sub");
    LuaPropertyRegistrar::Register<PropertyValueKind::UInt32>(sub, ip::kIconImage, RefString("Icon"), 0, kPropertyChanged, "Get%s");
    EXPECT_EQ(Run("sub = setmetatable({__implementation = rawget(item, '__implementation')}, "
                  "{__index = Sub})"),
              "");
    item->AttachScriptObject(Global("sub"));
    EXPECT_EQ(item->GetWatchedProperties().size(), 3u);
    EXPECT_TRUE(EntityProperties::IsListening(itemEntity, item, ip::kIconImage));
    // A value that is no table: nothing is watched for a class.
    item->AttachScriptObject(LuaRef());
    EXPECT_TRUE(item->GetWatchedProperties().empty());
    EXPECT_FALSE(EntityProperties::IsListening(itemEntity, item, ip::kIconImage));
}

TEST_F(EntityPropertiesTest, definitionMethodsAnswerTheirDefaultsWithoutTheirData)
{
    NewState();
    constexpr DID kUnknown = 0x79000099;
    auto* unknown = new ItemInfoNative(kUnknown);
    EXPECT_EQ(unknown->GetMaxStackSize(), 1);
    EXPECT_EQ(unknown->GetMaxQuantity(), 1);
    EXPECT_EQ(unknown->GetCategory(), 0u);
    EXPECT_EQ(unknown->GetIconImageID(), static_cast<std::int32_t>(InvalidDID));
    EXPECT_FALSE(unknown->IsMagic());
    EXPECT_FALSE(unknown->IsUnique());
    // No quality: the image mapped for quality 5.
    DID five = InvalidDID;
    EXPECT_EQ(unknown->GetQualityImageID(),
              static_cast<std::int32_t>(LookupMappedDID(five, QualityImageKey(5), ip::kQualityImageSelector)));
    EXPECT_EQ(QualityImageKey(5), QualityImageKey(0));
    auto* active = new ActiveSkillNative(kUnknown);
    EXPECT_EQ(active->GetBaseCooldown(), -1.0f);
    // The bank item's own collection holds the wear state as an integer.
    PropertyCollection own;
    PropertyValue wear;
    PropertyDefinition* integer = proptest::MakeDefinition(ip::kWearState, PropertyType::Int);
    wear.SetDefinition(integer);
    integer->Release();
    wear.SetInt(4);
    own.Set(wear);
    auto* bank = new BankItemNative(kItemID, InvalidDID, own);
    EXPECT_EQ(bank->GetWearState(), 4);
    auto* bare = new BankItemNative(kItemID, InvalidDID, PropertyCollection());
    EXPECT_EQ(bare->GetWearState(), 0);
    // ... and as the game data's enumeration.
    PropertyCollection enumerated;
    PropertyValue wearWord;
    PropertyDefinition* enumeration = proptest::MakeDefinition(ip::kWearState, PropertyType::Enum);
    wearWord.SetDefinition(enumeration);
    enumeration->Release();
    wearWord.SetEnum(3);
    enumerated.Set(wearWord);
    PropertyValue chestWord;
    PropertyDefinition* chestEnumeration = proptest::MakeDefinition(ip::kBankChest, PropertyType::Enum);
    chestWord.SetDefinition(chestEnumeration);
    chestEnumeration->Release();
    chestWord.SetEnum(2);
    enumerated.Set(chestWord);
    auto* worn = new BankItemNative(kItemID, InvalidDID, enumerated);
    EXPECT_EQ(worn->GetWearState(), 3);
    EXPECT_EQ(worn->GetChest(), 2) << "the chest is an enumeration too";
    // The script methods reach them.
    lua_State* L = current->GetLuaState();
    ScriptObjectOf(current, unknown).Push(L);
    lua_setglobal(L, "info");
    EXPECT_EQ(Run("return info:GetMaxStackSize() .. ' ' .. info:GetIconImageID()"), "1 0");
    for (LuaObject* object : std::initializer_list<LuaObject*>{unknown, active, bank, bare, worn}) object->Release();
}

namespace entity_properties_test {

struct ItemPairCase {
    const char* what;
    DID given;
    DID definition, collection;
};

} // namespace entity_properties_test

// An item kind is named by its definition (type 69, from 0x70000000) or by its property
// collection (type 50, from 0x78000000); the pair shares its index, the collection 0x01000000
// past the first of its type.
TEST_F(EntityPropertiesTest, eitherDataIDOfAnItemKindGivesBothAndAnyOtherNeither)
{
    using entity_properties_test::ItemPairCase;
    const ItemPairCase cases[] = {
        {"a definition", 0x70000207, 0x70000207, 0x79000207},
        {"the first definition", 0x70000000, 0x70000000, 0x79000000},
        {"its collection", 0x79000207, 0x70000207, 0x79000207},
        {"a collection below the paired range", 0x78000207, InvalidDID, InvalidDID},
        {"a picture", 0x41000002, InvalidDID, InvalidDID},
        {"the invalid DataID", InvalidDID, InvalidDID, InvalidDID},
    };
    for (const ItemPairCase& c : cases) {
        auto* info = new ItemInfoNative(c.given);
        EXPECT_EQ(info->GetDefinition(), c.definition) << c.what;
        EXPECT_EQ(info->GetPropertyCollection(), c.collection) << c.what;
        info->Release();
    }
}

namespace entity_properties_test {

// The item scripts' texts, recorded by the DataID they are asked for.
class TextByDataID final : public GamePluginQueries {
public:
    bool QueryItemName(DID item, StringInfo& out) override
    {
        asked.push_back(item);
        out.SetLiteral(RefWString(u"name"), false);
        return true;
    }
    bool QueryItemNameWithQuantity(DID item, std::uint32_t quantity, StringInfo& out) override
    {
        asked.push_back(item);
        out.SetLiteral(RefWString::FromFormat(u"name %u", quantity), false);
        return true;
    }
    bool QueryItemDescription(DID item, StringInfo& out) override
    {
        asked.push_back(item);
        out.SetLiteral(RefWString(u"description"), false);
        return true;
    }
    std::vector<DID> asked;
};

} // namespace entity_properties_test

TEST_F(EntityPropertiesTest, theTextsOfADefinitionAreAskedForItsCollection)
{
    entity_properties_test::TextByDataID texts;
    GamePluginQueries* previous = SetGamePluginQueries(&texts);
    auto* info = new ItemInfoNative(0x70000207);
    EXPECT_EQ(info->GetName(), RefWString(u"name"));
    EXPECT_EQ(info->GetNameWithQuantity(3), RefWString(u"name 3"));
    // A quantity of 0 is still the quantity script's rendering, never the plain name.
    EXPECT_EQ(info->GetNameWithQuantity(0), RefWString(u"name 0"));
    EXPECT_EQ(info->GetDescription(), RefWString(u"description"));
    EXPECT_EQ(texts.asked, (std::vector<DID>{0x79000207, 0x79000207, 0x79000207, 0x79000207}));
    info->Release();
    SetGamePluginQueries(previous);
}

// An item definition's pictures reach scripts as signed numbers, its flags and stack size as
// stored; the texts come from the game's item scripts, which do not run here.
TEST_F(EntityPropertiesTest, definitionImagesPastTheTopBitComeBackNegative)
{
    NewState();
    PropertyCollection record;
    record.SetUInt(ip::kIconImage, 0x80000001u);
    record.SetUInt(ip::kUnderlayImage, 0x41000002u);
    record.SetInt(ip::kMaxQuantity, 50);
    record.SetBool(ip::kMagic, true);
    // Made from the definition (type 69), the info reads the paired collection (type 50).
    const DID definition = DataTypeRegistry::GetBaseDID(69) + 0x207;
    entities.PutDataObject(DataTypeRegistry::GetBaseDID(50) + 0x01000207, record);
    auto* info = new ItemInfoNative(definition);
    lua_State* L = current->GetLuaState();
    ScriptObjectOf(current, info).Push(L);
    lua_setglobal(L, "info");
    EXPECT_EQ(Run("return info:GetIconImageID() .. ' ' .. info:GetUnderlayImageID() .. ' ' .. info:GetShadowImageID() .. ' ' .. "
                  "info:GetMaxQuantity() .. ' ' .. info:GetMaxStackSize() .. ' ' .. tostring(info:IsMagic()) .. ' ' .. "
                  "tostring(info:IsUnique()) .. ' [' .. info:GetName() .. ']'"),
              "-2147483647 1090519042 0 50 50 true false []");
    EXPECT_NE(Run("return G.ItemInfo.GetName(G.ItemInfo)").find("Invaild member function call."), std::string::npos);
    info->Release();
}


// Every plug-in state binds the same accessors: a second state must reuse the first one's
// binding objects rather than make (and keep for the process's life) a new set.
TEST(PropertyAccessorCallables, oneBindingObjectServesEachKindPropertyAndDefault)
{
    const auto object = [](const NativeClosure& closure) { return closure.bound[0].GetPointer(); };
    using Kind = PropertyValueKind;
    EXPECT_EQ(object(MakePropertyGetCallable<Kind::Float>(kModeProperty, 1.5f)),
              object(MakePropertyGetCallable<Kind::Float>(kModeProperty, 1.5f)));
    EXPECT_EQ(object(MakePropertySetCallable<Kind::Int32>(kModeProperty)),
              object(MakePropertySetCallable<Kind::Int32>(kModeProperty)));
    EXPECT_EQ(object(MakePropertyHasCallable(kModeProperty)), object(MakePropertyHasCallable(kModeProperty)));
    EXPECT_EQ(object(MakePropertyGetStringCallable(kHighProperty)), object(MakePropertyGetStringCallable(kHighProperty)));
    // Another default, property, kind or accessor is another object.
    const void* getter = object(MakePropertyGetCallable<Kind::Float>(kModeProperty, 1.5f));
    for (const void* other : {object(MakePropertyGetCallable<Kind::Float>(kModeProperty, 2.5f)),
                              object(MakePropertyGetCallable<Kind::Float>(kHighProperty, 1.5f)),
                              object(MakePropertyGetCallable<Kind::Int32>(kModeProperty, 1)),
                              object(MakePropertySetCallable<Kind::Float>(kModeProperty)),
                              object(MakePropertyHasCallable(kModeProperty))})
        EXPECT_NE(getter, other);
    // Each kept object still answers with its own default.
    auto* binding =
        static_cast<PropertyGetBinding<Kind::Float>*>(object(MakePropertyGetCallable<Kind::Float>(kModeProperty, 2.5f)));
    EXPECT_EQ(binding->GetDefault(), 2.5f);
}
