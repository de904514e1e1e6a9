// Which methods of a port an installed owner answers with a body of its own, read from the
// owner's class rather than kept by hand: a method the owner leaves to the port's default body is
// at its stand-in, and the list changes by itself when the owner starts (or stops) overriding it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <typeinfo>

#include "core/ports/PortRegistry.h"

struct PortMethodRow {
    const char* name;
    // The owner, or a base of it below the port, declares the method again.
    bool ownerAnswers;
    // The port's own body does the work (it reaches the engine or the game), so the method is
    // never at a stand-in, whatever is installed.
    bool defaultAnswers = false;
};

// The address of an inherited member has the type of the class that declares it, so the two types
// differ exactly when Owner (or a base between) declares the method again.
// clang-format off
#define QORIN_PORT_METHOD(Owner, Port, method) \
    PortMethodRow{#method, !std::is_same_v<decltype(&Owner::method), decltype(&Port::method)>}

// A method whose default body is its owner.
#define QORIN_PORT_DEFAULT_ANSWERS(method) PortMethodRow{#method, true, true}
// The same, named as a member of the port: a row for a method the port no longer has fails the
// build.
#define QORIN_PORT_DEFAULT_BODY(Port, method) \
    PortMethodRow{#method, (static_cast<void>(&Port::method), true), true}

// A method the owner declares with a do-nothing body of its own (the interface has none to fall
// back on): at its stand-in whatever is installed, until the owner's body does the work.
#define QORIN_PORT_STAND_IN(method) PortMethodRow{#method, false}
// clang-format on

enum class PortInstalled : std::uint8_t {
    Missing, // nothing, or the port's own do-nothing default
    Owner,   // the class whose rows are given
    Other,   // another class (a test's): taken as answering every method itself
};

template <class Owner, class Port> PortInstalled WhichIsInstalled(const Port& installed)
{
    const std::type_info& type = typeid(installed);
    return type == typeid(Owner)  ? PortInstalled::Owner
           : type == typeid(Port) ? PortInstalled::Missing
                                  : PortInstalled::Other;
}

// The same where the stand-in is a class of its own rather than the port's default bodies.
template <class Owner, class StandIn, class Port> PortInstalled WhichIsInstalledWithStandIn(const Port& installed)
{
    const std::type_info& type = typeid(installed);
    return type == typeid(Owner)     ? PortInstalled::Owner
           : type == typeid(StandIn) ? PortInstalled::Missing
                                     : PortInstalled::Other;
}

// The same for a port with no default of its own: missing while nothing is installed.
template <class Owner, class Port> PortInstalled WhichIsInstalledAt(const Port* installed)
{
    return installed != nullptr ? WhichIsInstalled<Owner>(*installed) : PortInstalled::Missing;
}

// Every method while the port is missing its owner; with the owner, those it leaves to the port's
// default bodies; none with another class. A method whose default body is its owner is never listed.
inline PortMethods MethodsByInstalled(PortInstalled installed, std::initializer_list<PortMethodRow> rows)
{
    PortMethods methods{static_cast<std::uint32_t>(rows.size()), {}};
    for (const PortMethodRow& row : rows)
        if (!row.defaultAnswers &&
            (installed == PortInstalled::Missing || (installed == PortInstalled::Owner && !row.ownerAnswers)))
            methods.standIn.emplace_back(row.name);
    return methods;
}
