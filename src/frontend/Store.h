#pragma once

#include "platform/core/SceneObject.h"

// The store screen's own component. It has nothing to do: the rewarded coins and the way back
// are StoreReward's.
class Store : public platform::Behaviour {};
