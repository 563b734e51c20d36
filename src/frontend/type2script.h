#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// A menu decoration that folds its object flat and back again, holding each end briefly.
class type2script : public platform::Behaviour {
public:
    static constexpr float kFoldTime = 0.5f; // s per fold

    void start() override;
    void scaleIn();
    void scaleOut();

    static void describe(platform::TypeInfo<type2script>& t);

private:
    float flipSpeed = 0.6f; // s from one fold's start to the next
};
