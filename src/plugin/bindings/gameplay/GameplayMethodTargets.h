// The natives of the gameplay script classes that the plug-in method table binds (its bound
// rows name their members).
#pragma once

#include "plugin/bindings/gameplay/ActorNative.h"
#include "plugin/bindings/gameplay/AttributesNative.h"
#include "plugin/bindings/gameplay/BackpackNative.h"
#include "plugin/bindings/gameplay/BankNative.h"
#include "plugin/bindings/gameplay/ItemNatives.h"
#include "plugin/bindings/gameplay/ClassAttributesNative.h"
#include "plugin/bindings/gameplay/EffectListNative.h"
#include "plugin/bindings/gameplay/EffectNative.h"
#include "plugin/bindings/gameplay/EquipmentNative.h"
#include "plugin/bindings/gameplay/FreePeopleAttributesNative.h"
#include "plugin/bindings/gameplay/LocalPlayerNative.h"
#include "plugin/bindings/gameplay/MonsterPlayerAttributesNative.h"
#include "plugin/bindings/gameplay/PartyMemberNative.h"
#include "plugin/bindings/gameplay/PartyNative.h"
#include "plugin/bindings/gameplay/PetNative.h"
#include "plugin/bindings/gameplay/PlayerNative.h"
#include "plugin/bindings/gameplay/ScriptEntity.h"
#include "plugin/bindings/gameplay/SkillNatives.h"
#include "plugin/bindings/gameplay/WalletNative.h"
#include "plugin/bindings/gameplay/WardenAttributesNative.h"
