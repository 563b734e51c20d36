/*
 * Logs an info line when a collision begins: "Collided" with the other object's name joined on
 * without a space, or the bare word when there is none.
 */
#pragma once

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collision.h"

// Writes every contact of its object to the log.
class Lf : public platform::Behaviour {
public:
    void onCollisionEnter(const platform::Collision& c) override {
        const platform::SceneObject* other = c.otherObject();
        platform::Log::info("Collided" + (other ? other->name() : std::string()));
    }

    static void describe(platform::TypeInfo<Lf>&) {}
};
