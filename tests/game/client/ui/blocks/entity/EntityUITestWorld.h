// The world of the ui/blocks/entity tests: string tables served from memory (with the game's general
// text table under its key), a global notice source and notice sources on entities, entities with
// property stores, the game UI classes registered, and the properties these classes read defined
// in the master table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "../../../../../engine/shared/notice/support/NoticeTestSources.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/gameui/GameUITestKit.h"

namespace entityuitest {

// The DataID the game's general text table (key 0x10000065) maps to.
inline constexpr std::uint32_t kGeneralTable = 0x25000065;
inline constexpr std::uint32_t kGeneralKey = 0x10000065;

// Defines the id with the type, replacing a definition of another type.
void DefineProperty(PropertyID id, PropertyType type);

class EntityUIWorld : public stringtable_test::TextFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A text entry "<pieces[0]>VAR<pieces[1]>..." under the token of the general table.
    void AddGeneralText(std::uint32_t token, std::vector<const char16_t*> pieces, std::vector<std::uint32_t> hashes);
    // A description of the class at (0, 0).
    static ElementDesc Desc(UIElementID id, std::uint32_t classId, std::int32_t width = 100, std::int32_t height = 20);
    template <class T> T* Build(const ElementDesc& desc, UIElement* parent = nullptr)
    {
        return dynamic_cast<T*>(ui->World().Build(desc, parent));
    }
    // The player leaves the world: its removal notice, then the entity goes.
    void PlayerLeaves(WorldEntity* entity);
    // The same notices, with the entity kept, so a test can still ask what listens to it; the
    // test destroys it after.
    void PlayerGoes(WorldEntity* entity);
    // The player (re-)enters: made, made the local player, login finished and arrival notices.
    WorldEntity* PlayerEnters(InstanceID id);

    std::unique_ptr<NoticeTestSources> sources;
    std::unique_ptr<gameuitest::GameUIElementWorld> ui;
    std::unique_ptr<gameuitest::GameUIEntityWorld> entities;
};

void DescEnum(ElementDesc& desc, PropertyID id, std::uint32_t value);
void DescBool(ElementDesc& desc, PropertyID id, bool value);
void DescInt(ElementDesc& desc, PropertyID id, std::int32_t value);
void DescInstance(ElementDesc& desc, PropertyID id, std::uint64_t value);
StringInfo EntityText(const char16_t* text);
StringInfo GeneralText(std::uint32_t token);
std::u16string Shown(UIElement* textElement);
std::u16string RenderedPlain(const StringInfo& text);

bool SetFloat(WorldEntity* entity, PropertyID id, float value);
bool SetEntityText(WorldEntity* entity, PropertyID id, const StringInfo& value);
bool SetInt64(WorldEntity* entity, PropertyID id, std::int64_t value);

} // namespace entityuitest
