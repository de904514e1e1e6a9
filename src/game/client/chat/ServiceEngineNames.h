// The fixed names of the service engine framework: its log channels, the named network error
// ids its error mapping tests, and the names of its state machines' context variables.
#pragma once

#include <cstdint>

#include "engine/shared/interp/SharedOptionNames.h"

// A network error id: the token's name hash, then 0.
struct ServiceNetErrorId {
    std::uint32_t token = 0;
    std::uint32_t detail = 0;
    friend constexpr bool operator==(const ServiceNetErrorId&, const ServiceNetErrorId&) = default;
};

inline constexpr ServiceNetErrorId kNetErrorNone{0, 0};
inline constexpr ServiceNetErrorId kNetErrorUnableToAuthenticate{ConstNameHash("ID_OENetError_UnableToAuthenticate"),
                                                                 0};
inline constexpr ServiceNetErrorId kNetErrorBadRegistrationData{ConstNameHash("ID_OENetError_BadRegistrationData"), 0};
inline constexpr ServiceNetErrorId kNetErrorMissingTicket{ConstNameHash("ID_OENetError_MissingTicket"), 0};

inline constexpr char kConnResultName[] = "connResult";
inline constexpr char kDisconnResultName[] = "disconnResult";
inline constexpr char kLocalContextName[] = "localContext";
inline constexpr char kRequestMessageName[] = "request_message";
inline constexpr char kResponseMessageName[] = "response_message";
