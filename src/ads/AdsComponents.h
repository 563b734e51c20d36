/*
 * Declares the registration call; a forward declaration of TypeRegistry is enough here.
 */
#pragma once

namespace platform {
class TypeRegistry;
}

void registerAdsComponents(platform::TypeRegistry& registry);
