/*
 * Declares the one call that registers the level's component types.
 */
#pragma once

namespace platform {
class TypeRegistry;
}

void registerLevelComponents(platform::TypeRegistry& registry);
