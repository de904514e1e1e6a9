#include "game/client/chat/ChatNet.h"

ChatNet::ChatNet(NetQueue* commands, NetQueue* events) : ClientNet(true, commands, events, RefString(kName)) {}

ChatNet::~ChatNet() = default;
