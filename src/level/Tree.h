#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// Marks a tree. Deliveries recognise trees by the tag "Tree", not by this component.
class Tree : public platform::Behaviour {
public:
    static void describe(platform::TypeInfo<Tree>&) {}
};
