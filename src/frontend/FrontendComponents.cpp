#include "frontend/FrontendComponents.h"

#include "platform/core/TypeInfo.h"

void registerFrontendComponents(platform::TypeRegistry& r) {}
