#pragma once

namespace platform {
class TypeRegistry;
}

void registerFrontendComponents(platform::TypeRegistry& registry);
