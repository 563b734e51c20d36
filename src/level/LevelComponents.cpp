#include "level/LevelComponents.h"

#include "platform/core/TypeInfo.h"

void registerLevelComponents(platform::TypeRegistry& r) {}
