/*
 * Implements the fixture and the free helpers the entity UI tests share. SetUp stacks a UI world
 * and an entity world on the string table fixture, and TearDown takes them apart with the UI
 * first. The Player methods pair each change of the local player with the notices that elements
 * listen for, while the Desc helpers fill element descriptions and the Set helpers write to an
 * entity's properties.
 */
#include "EntityUITestWorld.h"

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"

namespace entityuitest {

void DefineProperty(PropertyID id, PropertyType type)
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    // The table of a test world may type an id otherwise; these classes read it as given here.
    if (const PropertyDefinition* known = table->FindDefinition(id)) {
        // A definition that already has the wanted type stays as it is, so repeated calls change
        // nothing.
        if (known->type == type) return;
        table->RemoveDefinition(id);
    }
    table->AddDefinition(proptest::MakeDefinition(id, type));
}

void EntityUIWorld::SetUp()
{
    TextFixture::SetUp();
    // Lookups by kGeneralKey now reach kGeneralTable, the table AddGeneralText writes into.
    services.mapped[kGeneralKey] = kGeneralTable;
    sources = std::make_unique<NoticeTestSources>();
    ui = std::make_unique<gameuitest::GameUIElementWorld>();
    entities = std::make_unique<gameuitest::GameUIEntityWorld>();
    // Needs the manager that ui owns, and must run before a test builds a game class.
    RegisterGameUIFactories(&ui->World().Manager());
}

void EntityUIWorld::TearDown()
{
    // Elements go first, while the entities and notice sources they may still be attached to
    // exist.
    ui.reset();
    entities.reset();
    sources.reset();
    TextFixture::TearDown();
}

void EntityUIWorld::AddGeneralText(std::uint32_t token, std::vector<const char16_t*> pieces,
                                   std::vector<std::uint32_t> hashes)
{
    AddEntry(services.Table(kGeneralTable), token, std::move(pieces), std::move(hashes));
}

ElementDesc EntityUIWorld::Desc(UIElementID id, std::uint32_t classId, std::int32_t width, std::int32_t height)
{
    return uitest::MakeDesc(id, classId, 0, 0, width, height);
}

void EntityUIWorld::PlayerGoes(WorldEntity* entity)
{
    // The notice goes out while the entity is still the local player; only then is the player
    // cleared.
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(entity), 0);
    entities->SetLocalPlayer(nullptr);
}

void EntityUIWorld::PlayerLeaves(WorldEntity* entity)
{
    PlayerGoes(entity);
    entities->Destroy(entity);
}

WorldEntity* EntityUIWorld::PlayerEnters(InstanceID id)
{
    WorldEntity* player = entities->Make(id);
    // The player is in place before either notice, so a listener that looks it up on hearing them
    // finds it.
    entities->SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    // The id travels as low and high halves: 0x02000000000000B1 is sent as 0x000000B1 and
    // 0x02000000.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
    return player;
}

void DescEnum(ElementDesc& desc, PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetInlineWord(value);
    desc.properties.Set(v);
}

void DescBool(ElementDesc& desc, PropertyID id, bool value)
{
    PropertyValue v(id);
    v.SetBool(value);
    desc.properties.Set(v);
}

void DescInt(ElementDesc& desc, PropertyID id, std::int32_t value)
{
    PropertyValue v(id);
    v.SetInt(value);
    desc.properties.Set(v);
}

void DescInstance(ElementDesc& desc, PropertyID id, std::uint64_t value)
{
    PropertyValue v(id);
    v.SetInstanceID(value);
    desc.properties.Set(v);
}

StringInfo EntityText(const char16_t* text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text), false);
    return out;
}

StringInfo GeneralText(std::uint32_t token)
{
    StringInfo out;
    out.SetTokenAndTable(token, kGeneralKey);
    return out;
}

std::u16string Shown(UIElement* textElement)
{
    auto* text = textElement != nullptr ? static_cast<UIElement_Text*>(textElement->IsA(UIElement_Text::kClassNumber))
                                        : nullptr;
    // A null or non-text element gives this marker, which a test can tell from a text that is
    // empty.
    if (text == nullptr) return u"<no text>";
    // Texts set just before may still be pending and would be missing from the result.
    text->ProcessPendingTexts();
    return std::u16string(text->GetText().GetView());
}

std::u16string RenderedPlain(const StringInfo& text)
{
    RefWString out;
    text.GetText(out, false);
    return std::u16string(out.GetView());
}

bool SetFloat(WorldEntity* entity, PropertyID id, float value)
{
    PropertyValue v(id);
    // A value that refuses the float is not stored, and either failure returns false.
    return v.SetFloat(value) && EntityProperties::Set(entity, v);
}

bool SetEntityText(WorldEntity* entity, PropertyID id, const StringInfo& value)
{
    PropertyValue v(id);
    return v.SetStringInfo(value) && EntityProperties::Set(entity, v);
}

bool SetInt64(WorldEntity* entity, PropertyID id, std::int64_t value)
{
    PropertyValue v(id);
    return v.SetInt64(value) && EntityProperties::Set(entity, v);
}

} // namespace entityuitest
