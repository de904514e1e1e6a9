// What the service components set up once at start-up: the chat message classes in the
// message factory, and this process's instance name ("<computer>_<n>", n the lowest number
// no other running client on this machine holds). The network error ids and the state
// variable names of the service engine framework are constants of ServiceEngineNames.h.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class InstanceMutex;
class MessageFactory;

// Registers the 58 chat message factories and takes the instance name. Once per process (the
// start-up list, before the log exists).
void RegisterServiceComponents();
// Logs the count of chat ids registered and the instance name (once the log is open).
void LogServiceComponents();

// How many of the chat ids the factory creates with a chat message class.
std::uint32_t CountRegisteredChatMessages(MessageFactory& factory);

// "<lower-cased computer name>_<number>"; a computer name that could not be read (null)
// gives "<UNKNOWN>_<number>".
RefString MakeServiceInstanceName(const char* computerName, std::int32_t number);
// Takes the lowest instance number no other holder of the mutex's name has and names this
// process with it; the mutex keeps the number until it is destroyed.
RefString TakeServiceInstanceName(InstanceMutex& mutex, const char* computerName);
// The name taken at start-up (empty before RegisterServiceComponents).
const RefString& GetServiceInstanceName();
