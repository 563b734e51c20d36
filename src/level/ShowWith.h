#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

// Shows the texts and images of its own object only while `source` is shown, and fades them
// with it: a label on an alert picture blinks and hides with the picture. It follows after
// every frame's updates, so it sees what the level's logic set that frame.
class ShowWith : public platform::Behaviour {
public:
    platform::Ref<platform::Behaviour> source;
    bool followAlpha = true;

    void lateUpdate() override;

    static void describe(platform::TypeInfo<ShowWith>& t) {
        t.CC_FIELD(ShowWith, source).CC_FIELD(ShowWith, followAlpha);
    }
};
