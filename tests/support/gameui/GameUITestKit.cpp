/*
 * Sets up the element and entity worlds that game UI tests run in, and the recorders they read
 * afterwards. The element world defines the UI properties and registers the text and control
 * classes, then builds single elements on request. The entity world resets the global entity
 * state, installs a fake factory as the entity service and makes entities whose properties the
 * tests set. The remaining helpers log notices, answer script calls by id and bracket text runs,
 * so that a test can see what passed through them.
 */
#include "GameUITestKit.h"

#include <cstdio>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace gameuitest {

namespace {

struct PropertyEntry {
    PropertyID id;
    PropertyType type;
};

constexpr PropertyEntry kUIProperties[] = {
    {gameuiprop::kDisabledCopy, PropertyType::Bool},  {gameuiprop::kMeterFraction, PropertyType::Float},
    {gameuiprop::kToggle, PropertyType::Bool},        {gameuiprop::kDisabled, PropertyType::Bool},
    {gameuiprop::kShownDataId, PropertyType::UInt32}, {gameuiprop::kShownInstance, PropertyType::InstanceID},
    {gameuiprop::kAnchorX, PropertyType::Int},        {gameuiprop::kAnchorY, PropertyType::Int},
    {gameuiprop::kDesignHeight, PropertyType::Int},   {gameuiprop::kDesignWidth, PropertyType::Int},
    {gameuiprop::kScale, PropertyType::Float},        {gameuiprop::kSortOrder, PropertyType::Int},
    {gameuiprop::kItemDataId, PropertyType::UInt32},  {gameuiprop::kItemInstance, PropertyType::InstanceID},
    {gameuiprop::kFitIgnored, PropertyType::Bool},    {gameuiprop::kPaddingY, PropertyType::Int},
    {gameuiprop::kPaddingX, PropertyType::Int},       {gameuiprop::kSearchText, PropertyType::StringInfo},
    {gameuiprop::kCaptionText, PropertyType::StringInfo}, {gameuiprop::kItemLabel, PropertyType::StringInfo},
    {gameuiprop::kScriptValue, PropertyType::Enum},   {gameuiprop::kItemFlag, PropertyType::Bool},
    {gameuiprop::kStretchY, PropertyType::Bool},      {gameuiprop::kStretchX, PropertyType::Bool},
    {gameuiprop::kLinkAncestor, PropertyType::Enum},  {gameuiprop::kLinkDescendant, PropertyType::Enum},
    {gameuiprop::kTextStyles, PropertyType::Array},   {textprop::kFont0, PropertyType::UInt32},
    {textprop::kFont1, PropertyType::UInt32},         {textprop::kSingleLine, PropertyType::Bool},
    {textprop::kSuffix, PropertyType::StringInfo},
};

constexpr PropertyID kListElement = 0x10000F0D;

// Entity properties the shared queries read.
constexpr PropertyEntry kEntityProperties[] = {
    {294, PropertyType::Enum},          {0x1000069B, PropertyType::Enum},     {0x100005D6, PropertyType::Enum},
    {0x10001053, PropertyType::Enum},   {0x10002A3A, PropertyType::Enum},     {0x10002A90, PropertyType::Bitfield32},
    {847, PropertyType::InstanceID},    {0x10000DDF, PropertyType::Bool},     {0x10004A0F, PropertyType::Enum},
    {0x10002A3B, PropertyType::Bool},   {0x100061ED, PropertyType::Bool},     {0x10005F25, PropertyType::InstanceID},
    {0x100014EA, PropertyType::Bool},   {0x10005F3B, PropertyType::UInt32},   {0x100002A7, PropertyType::Enum},
    {0x10001298, PropertyType::Bool},   {0x10000F89, PropertyType::Enum},     {0x10000749, PropertyType::InstanceID},
    {0x10000F53, PropertyType::Bool},   {0x100015C1, PropertyType::UInt32},   {0x10001011, PropertyType::Int},
    {0x10000E6B, PropertyType::Array},  {0x10000291, PropertyType::Array},    {0x10000B92, PropertyType::UInt32},
    {0x100001AB, PropertyType::UInt32}, {0x10002B55, PropertyType::Bool},     {kListElement, PropertyType::Struct},
    {0x1000616D, PropertyType::Bool},   {0x10004874, PropertyType::Enum},     {0x1000047A, PropertyType::Int},
    {0x1000090A, PropertyType::Bool},   {0x1000195C, PropertyType::Bool},     {2806, PropertyType::InstanceID},
};

// Formats in upper case without padding, so 255 becomes 0xFF. The longest result is 2 + 16 digits
// and the terminator, 19 characters, which fits the buffer. The cast matches the argument to the
// format on every platform.
std::string Hex(std::uint64_t id)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(id));
    return text;
}

// Logs the run and its context, then returns the run in brackets: "abc" becomes "(abc)". The
// brackets show in the final text which parts went through the filter and where each run began and
// ended.
bool Bracket(const RefWString& run, RefWString& out, std::uint32_t context, const RefWString&)
{
    BracketingRunFilter::runs.emplace_back(run.CStr(), run.Length());
    BracketingRunFilter::lastContext = context;
    out = RefWString(u"(");
    out.AppendString(run);
    out.Append(u")");
    return true;
}

} // namespace

// Does nothing without a master table. The table must therefore exist before a GameUIElementWorld
// is made, or its elements will have no definitions for these properties.
void AddGameUIProperties()
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    for (const PropertyEntry& e : kUIProperties) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
}

// Both class families are registered with the world's manager here, so the build methods below can
// be used as soon as the constructor returns.
GameUIElementWorld::GameUIElementWorld()
{
    AddGameUIProperties();
    RegisterTextElementClasses(m_world.Manager());
    RegisterControlElementClasses(m_world.Manager());
}

GameUIElementWorld::~GameUIElementWorld() = default;

UIElement* GameUIElementWorld::Plain(UIElementID id, std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::int32_t height, UIElement* parent)
{
    return m_world.Build(uitest::MakeDesc(id, 14, x, y, width, height), parent);
}

// Returns the element as a text element, or null if the build failed or gave another class. A null
// text leaves the element without a literal, which differs from passing an empty string.
UIElement_Text* GameUIElementWorld::Text(UIElementID id, const char16_t* text, UIElement* parent)
{
    UIElement* element = m_world.Build(uitest::MakeDesc(id, UIElement_Text::kClassNumber, 0, 0, 100, 10), parent);
    // IsA answers by class number, and the static cast relies on that answer being either null or
    // the text element itself.
    auto* typed = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (typed != nullptr && text != nullptr) typed->SetLiteralText(RefWString(text));
    return typed;
}

UIElement* GameUIElementWorld::Menu(UIElementID id, UIElement* parent)
{
    return m_world.Build(uitest::MakeDesc(id, 4, 0, 0, 50, 10), parent);
}

// The reset comes first, so that entities and ids left by an earlier test do not reach this one.
// The routing and the definitions are in place before the factory is registered, and so before
// Make can construct anything.
GameUIEntityWorld::GameUIEntityWorld()
{
    entitytest::ResetEntityGlobals();
    RegisterEntityCreationInfoClass();
    RegisterEntityPropertyRouting();
    if (MasterProperty* table = MasterProperty::Get())
        for (const PropertyEntry& e : kEntityProperties) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
    m_factory = new entitytest::FakeFactory();
    m_factory->types = {17, 24, 18}; // 18: a game component, so the entities are live
    // Only type 24 gets a real component, the property source that the setters below need in order
    // to store values on an entity. The other types get null from this hook.
    m_factory->makeComponent = [](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
        return type == 24 ? new EntityPropertySource() : nullptr;
    };
    ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, m_factory);
}

// The local player is cleared first, so that its id does not name an entity that is being
// destroyed. The entities go while the factory is still held, then the reference is given up, and
// the global reset comes last.
GameUIEntityWorld::~GameUIEntityWorld()
{
    SetLocalPlayerID(kInvalidEntityInstanceID);
    m_factory->DestroyAll(1);
    m_factory->Release();
    entitytest::ResetEntityGlobals();
}

// Every entity is made from the same data id, 0x47000001, so they differ only in instance id and
// creation type. A negative result from the factory means failure and gives null.
WorldEntity* GameUIEntityWorld::Make(InstanceID id, std::int32_t creationType)
{
    WorldEntity* entity = nullptr;
    if (m_factory->Construct(entitytest::MakeRequest(0x47000001, id, creationType), nullptr, &entity, 1) < 0)
        return nullptr;
    return entity;
}

// Writes the object in its stored form, so the code under test reads it back through the normal
// loading path. PutStored takes bytes that are already in that form.
void GameUIEntityWorld::PutObject(DID did, DBObject& object)
{
    m_world.properties.store.Put(did, dbtest::WriteObject(object));
}

void GameUIEntityWorld::PutStored(DID did, const std::vector<std::uint8_t>& bytes)
{
    m_world.properties.store.Put(did, bytes);
}

// Writes two maps: the master map, which points entry 4 at the layout map, and the layout map with
// the given keys. Each call replaces both, so keys from an earlier call are lost unless they are
// passed again.
void GameUIEntityWorld::MapLayoutKeys(std::initializer_list<std::pair<std::uint32_t, DID>> keys)
{
    constexpr DID kLayoutMap = 0x28000044;
    dbtest::DIDMapContent master;
    // The master map is written whole, so entries 15, 7 and 10 have to be repeated here. Leaving
    // them out would cut off the maps the property world already relies on.
    master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {10, proptest::kMap10}, {4, kLayoutMap}};
    PutStored(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
    dbtest::DIDMapContent map;
    map.dids1.assign(keys.begin(), keys.end());
    PutStored(kLayoutMap, dbtest::WriteDIDMap(kLayoutMap, map));
    // Maps that were loaded earlier and are now idle are dropped, so that the next lookup reads
    // the new bytes and not the old content.
    FlushIdleObjects(DIDMap::kDataType);
}

// Keeps only the entity's id, and null clears it. Destroying the entity later does not clear the
// id by itself, so call this with null if the test goes on without a player.
void GameUIEntityWorld::SetLocalPlayer(WorldEntity* entity)
{
    SetLocalPlayerID(entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID);
}

void GameUIEntityWorld::Destroy(WorldEntity* entity)
{
    if (entity != nullptr) m_factory->Destroy(entity, 1);
}

// Stores the value as a raw word. The result is false if either the value or the entity refuses
// it, and in the first case the entity is not touched.
bool GameUIEntityWorld::SetEnum(WorldEntity* entity, PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    return v.SetInlineWord(value) && EntityProperties::Set(entity, v);
}

// The value takes its type from the definition of the id, so an id defined with another type
// should make this fail rather than store a wrong value. The setters below follow the same
// pattern.
bool GameUIEntityWorld::SetBool(WorldEntity* entity, PropertyID id, bool value)
{
    PropertyValue v(id);
    return v.SetBool(value) && EntityProperties::Set(entity, v);
}

bool GameUIEntityWorld::SetInt(WorldEntity* entity, PropertyID id, std::int32_t value)
{
    PropertyValue v(id);
    return v.SetInt(value) && EntityProperties::Set(entity, v);
}

bool GameUIEntityWorld::SetInstance(WorldEntity* entity, PropertyID id, std::uint64_t value)
{
    PropertyValue v(id);
    return v.SetInstanceID(value) && EntityProperties::Set(entity, v);
}

bool GameUIEntityWorld::SetBits(WorldEntity* entity, PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    return v.SetBitfield32(value) && EntityProperties::Set(entity, v);
}

void RecordingNoticeClient::OnEntityNotice(WorldEntity* entity, std::uint32_t word)
{
    // A line reads name, "gone", id, word: client A losing entity 0x5 with word 3 logs "A gone 0x5
    // 3". A null entity is written as 0x0.
    m_log->push_back(m_name + " gone " + Hex(entity != nullptr ? entity->instanceID : 0) + " " + std::to_string(word));
    if (onNotice) onNotice();
}

void RecordingNoticeClient::OnEntityIdNotice(InstanceID id)
{
    m_log->push_back(m_name + " arrived " + Hex(id));
    // The hook runs after the line is logged, so whatever it does, such as causing further
    // notices, appears later in the log.
    if (onNotice) onNotice();
}

// Makes an entity without the factory, so it has none of the components Make asks for and the
// world's DestroyAll does not reach it. The caller owns it.
std::unique_ptr<WorldEntity> LooseEntity(InstanceID id, std::int32_t creationType)
{
    auto entity = std::make_unique<WorldEntity>();
    entity->instanceID = id;
    entity->creationType = creationType;
    return entity;
}

ScriptAnswersById::ScriptAnswersById()
{
    // The hook captures this object's address, so the object must stay where it is while scripts
    // run. The result is set during the call, since the id is known only then. With an answer of 3
    // for script 7, calling 7 and then 8 gives 3 and 0, and called holds 7, 8.
    m_recorder.duringCall = [this] {
        const std::uint32_t id = m_recorder.calledId;
        called.push_back(id);
        const auto it = answers.find(id);
        m_recorder.results = {InterpValue::Make(it != answers.end() ? it->second : 0u, InterpTag::Int)};
    };
}

// Static because the filter is installed as a plain function, which has no object to write to. All
// instances share this log, so only one should be alive at a time.
std::vector<std::u16string> BracketingRunFilter::runs;
std::uint32_t BracketingRunFilter::lastContext = 0;

BracketingRunFilter::BracketingRunFilter()
{
    // The log is emptied before the filter is installed, so it holds only runs seen since this
    // object was made.
    runs.clear();
    lastContext = 0;
    SetPlainRunFilter(&Bracket);
}

BracketingRunFilter::~BracketingRunFilter()
{
    // Removes the filter but keeps the log, so a test can still read the runs until the next
    // instance clears them.
    SetPlainRunFilter(nullptr);
}

} // namespace gameuitest
