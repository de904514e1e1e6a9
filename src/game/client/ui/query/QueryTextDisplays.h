// The query classes that show a line of text the scripts computed: one recipe, run with each
// class's settings (whether the answer must carry the class's own result id, what is cleared,
// whether the element takes the answer's visual state, and whether the text goes into the
// element's template or is shown as it comes), plus the classes with a step of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/query/QueryAnswer.h"

class ElementDesc;
class UIElement;
struct Color;

// How one class runs the text recipe.
struct QueryTextRecipe {
    enum class State : std::uint8_t { None, Before, After };
    enum class Shown : std::uint8_t {
        // The template with `variable` set to the text; without a template nothing changes.
        Template,
        // The text as it comes.
        Text,
        // The element's own text `ownText` when bool member `flag` of the answer is true.
        OwnText,
        // The template is required; the text shown into it, or the content emptied when absent.
        TemplateOrReset,
        // The template is required only as a condition; the text itself, or emptied when absent.
        TextOrReset,
    };
    enum class Use : std::uint8_t { Always, IfResolvable, IfPresent, IfPresentAndResolvable };

    std::uint32_t classId;
    bool identity;     // the answer must carry the class's result id
    bool resetFirst;   // the content is emptied before the identity check
    bool clearState;   // state 0 before anything else
    bool resetContent; // content emptied before anything else
    State state;
    Shown shown;
    Use use;
    const char* variableName; // the template's substitution variable by name, or null
    std::uint32_t variableKey; // ... or by its key
    PropertyID flag;        // OwnText: the bool member that selects the own text
    PropertyID ownText;     // OwnText: the element's own text property
};

// The classes run by the recipe, one row each.
const QueryTextRecipe* GetQueryTextRecipes(std::size_t& count);
const QueryTextRecipe* FindQueryTextRecipe(std::uint32_t classId);

// The colour a state of the element's description gives its text: the state's first look (list
// 0x605) when that is a colour 0x6E8. False for a state without one.
enum : PropertyID { kStateLooks = 0x605, kStateLookColour = 0x6E8, kQueryAnswerColour = 0x10000A28 };
bool FindQueryStateColour(const ElementDesc& desc, StateID state, Color& out);

// Runs one class's recipe on a text element; anything but a text element is left alone.
void ShowQueryText(const QueryTextRecipe& recipe, UIElement& element, PropertyID resultId, const PropertyValue& result);

// Enters the display of every text class with the query family; answers how many.
std::uint32_t RegisterQueryTextDisplays();
