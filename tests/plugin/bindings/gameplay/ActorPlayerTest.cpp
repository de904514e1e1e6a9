#include "GameplayTestWorld.h"
