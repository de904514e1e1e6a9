// What the alert buttons, their bindings and the trays ask of the player, the game scripts, the
// game notices and the elements. The stand-in knows no player and builds no element, so nothing
// is raised before the program installs its own form.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"

class AlertButton;
class AlertTray;
class UIElement;
class StringInfo;

class AlertServices {
public:
    virtual ~AlertServices() = default;

    virtual InstanceID LocalPlayer() { return kInvalidEntityInstanceID; }

    // --- Game scripts ---------------------------------------------------------------------------
    // 0x01D60035 (player, alert id): the dismissal request.
    virtual void ScriptDismiss(InstanceID, std::int32_t) {}
    // 0x0EC50005 (alert id): the alert is announced with a count (the embedded tray's ids).
    virtual bool ScriptCounted(std::int32_t) { return false; }
    // 0x0BEA0001 (alert id, player): the alert may be shown.
    virtual bool ScriptMayShow(std::int32_t, InstanceID) { return false; }
    // Any other script function the bindings call, by number, with word arguments; its answer.
    virtual bool Script(std::uint32_t, std::initializer_list<std::uint64_t>) { return false; }
    // A script function that gives a text.
    virtual bool ScriptText(std::uint32_t, std::initializer_list<std::uint64_t>, StringInfo&) { return false; }
    // 0x017A0006 (value): the amount's text; clears `keep` when the alert should say nothing.
    virtual bool ScriptAmountText(std::uint32_t, StringInfo&, bool&) { return false; }
    // The StringInfo property of a database object.
    virtual bool RecordText(std::uint32_t, PropertyID, StringInfo&) { return false; }

    // Shows the entity text of string table and token on the entity, of the kind.
    virtual void EntityText(InstanceID, std::int32_t, std::uint32_t, std::uint32_t) {}

    // --- Game notices ---------------------------------------------------------------------------
    virtual void FireNotice(std::uint32_t, std::initializer_list<std::uint64_t>) {}
    virtual void FireNoticeWithCollection(std::uint32_t, std::uint64_t, const PropertyCollection&) {}

    // --- Windows --------------------------------------------------------------------------------
    // The social windows' panel exists and is active.
    virtual bool SocialWindowActive() { return false; }
    // The window exists and is not visible on screen.
    virtual bool WindowHidden(std::uint32_t) { return false; }
    // A kind-6 UI request to every element.
    virtual void RequestAll(std::uint32_t) {}

    // --- Stateful bindings ----------------------------------------------------------------------
    // The game clock, seconds.
    virtual double GameTime() { return 0.0; }
    // The remaining time as a duration text (flags 0, 1, 1).
    virtual void FormatDuration(double, StringInfo&) {}
    // The in-game store may be shown.
    virtual bool StoreAvailable() { return false; }
    enum class DialogHost : std::uint8_t { Tray, MainMenu };
    // Shows a dialog of the collection on the host; its number, 0 when none was shown.
    virtual std::uint32_t ShowDialog(DialogHost, const PropertyCollection&) { return 0; }
    // Script functions that give a number or a PropertyID; false when they give none.
    virtual bool ScriptInt(std::uint32_t, std::initializer_list<std::uint64_t>, std::int32_t&) { return false; }
    virtual bool ScriptFloat(std::uint32_t, std::initializer_list<std::uint64_t>, double&) { return false; }
    virtual bool ScriptPropertyID(std::uint32_t, std::initializer_list<std::uint64_t>, PropertyID&) { return false; }
    // The local player's own values; false without a player or the value.
    virtual bool PlayerInt(PropertyID, std::int32_t&) { return false; }
    virtual bool PlayerEnum(PropertyID, std::uint32_t&) { return false; }
    // A text element below the button; false when it is none.
    virtual bool SetDescendantText(AlertButton&, std::uint32_t, const StringInfo&) { return false; }
    // An enumeration property of an element below the button.
    virtual bool DescendantEnum(AlertButton&, std::uint32_t, PropertyID, std::uint32_t&) { return false; }
    virtual void SetPointerTracking(AlertButton&, std::uint32_t, bool) {}
    // The button element's map of states to texts (its array 0x100042E5); false when it has none.
    virtual bool StateTexts(AlertButton&, std::vector<std::pair<std::uint32_t, StringInfo>>&) { return false; }
    // The key map reports the input action bound (state 2) with a binding of kind 4.
    virtual bool ActionBoundToKind4(std::uint32_t) { return false; }
    // Hands the element manager an input event of type 2, kind 4 for the action.
    virtual void PostInputEvent(std::uint32_t, float) {}

    // --- Elements -------------------------------------------------------------------------------
    // Instantiates the element of the layout; false when it is not made or not an alert button.
    // The element's own properties are copied out; `made` is the element (null where none exists).
    virtual bool CreateButtonElement(std::uint32_t, std::uint32_t, PropertyCollection&, UIElement*& made)
    {
        made = nullptr;
        return false;
    }
    virtual void DestroyButtonElement(AlertButton&) {}
    // The display text of an alert id (enumeration 0x10000077).
    virtual StringInfo AlertIdText(std::int32_t);
    // False when the button has no text element 0x10003605 or the text does not resolve.
    virtual bool SetLabel(AlertButton&, const StringInfo&) { return false; }
    virtual void SetVisualState(AlertButton&, std::uint32_t) {}
    // Adds the image to the icon element 0x10003604 when it exists.
    virtual void AddIcon(AlertButton&, std::uint32_t) {}
    // The new-alert cue: effect 6 and the sound of key 120, when the effect manager exists.
    virtual void Flash(AlertButton&) {}
    // The tray's list: insert at the front or the end, remove.
    virtual void InsertButton(AlertTray&, AlertButton&, bool) {}
    virtual void RemoveButton(AlertTray&, AlertButton&) {}
};

// Null puts the stand-in back.
void SetAlertServices(AlertServices* services);
AlertServices& GetAlertServices();
