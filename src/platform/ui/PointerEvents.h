#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

// Binds an on-screen element's press and release to named calls chosen in the scene: down when
// a press begins on the element, up when that pointer is released anywhere.
class PointerEvents : public Behaviour, public PointerHandler {
public:
    ListenerList onPointerDownCalls;
    ListenerList onPointerUpCalls;

    void onPointerDown(const PointerEvent&) override {
        if (isActiveAndEnabled()) invokeListeners(onPointerDownCalls);
    }
    void onPointerUp(const PointerEvent&) override {
        // A release always reaches its listeners, so a held state never sticks.
        invokeListeners(onPointerUpCalls);
    }

    static void describe(TypeInfo<PointerEvents>& t) {
        t.field("onPointerDown", &PointerEvents::onPointerDownCalls)
            .field("onPointerUp", &PointerEvents::onPointerUpCalls);
    }
};

} // namespace platform
