#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/PointerHandler.h"

#include <functional>
#include <vector>

namespace platform {

// Calls its listeners when a press that began on it is released on it. While held, the image
// on the same object is tinted with `pressedColor`.
class Button : public Behaviour, public PointerHandler {
public:
    ListenerList onClick;
    bool interactable = true;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    float pressedScale = 0.96f;

    static void describe(TypeInfo<Button>& t);
    // Code listeners run after the scene's.
    void addListener(std::function<void()> fn) { code_.push_back(std::move(fn)); }
    void click();
    bool pressed() const { return pressed_; }

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void setPressed(bool on);

private:
    std::vector<std::function<void()>> code_;
    bool pressed_ = false;
};

} // namespace platform
