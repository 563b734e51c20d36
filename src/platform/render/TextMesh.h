#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fadeable.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Font.h"

#include <string>

namespace platform {

// Text standing in the world, in the object's xy plane (or facing the camera).
class TextMesh : public Behaviour, public Fadeable {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 0.5f; // line height in metres
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool billboard = false;
    bool bold = false;

    static void describe(TypeInfo<TextMesh>& t);
    void onEnable() override;
    void onDisable() override;
    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

} // namespace platform
