#pragma once

#include "platform/core/Math.h"
#include "platform/core/Module.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#include <glm/mat3x3.hpp>
#include <string>

namespace platform {

struct UiInputEvent;

struct GuiStyle {
    int fontSize = 14;
    Color textColor{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
};

struct GuiSkin {
    std::string font = "DejaVuSans";
    GuiStyle label{14, {1, 1, 1, 1}, TextAnchor::UpperLeft, true};
    GuiStyle box{14, {1, 1, 1, 1}, TextAnchor::UpperCenter, false};
    GuiStyle button{16, {1, 1, 1, 1}, TextAnchor::MiddleCenter, false};
};

// The immediate-mode UI, callable from onImmediateGui. Rectangles are screen pixels with the origin
// top-left (a negative width or height spans back from x or y); the matrix maps them to the
// screen. Every call is valid in every pass: layout and
// input passes draw nothing, the repaint pass draws.
class Gui {
public:
    static void label(const Rect& r, const std::string& text);
    static void label(const Rect& r, const std::string& text, const GuiStyle& style);
    static void box(const Rect& r, const std::string& text = "");
    // True in the pass of the release that ends a press begun on it.
    static bool button(const Rect& r, const std::string& text);
    static bool button(const Rect& r, const Texture* picture);
    static void drawTexture(const Rect& r, const Texture* texture);
    static void drawSprite(const Rect& r, const Sprite* sprite, Color tint = {1, 1, 1, 1});
    // Buttons stacked from the top-left corner (or the area begun last) downward.
    static bool layoutButton(const std::string& text);
    static void beginArea(const Rect& r);
    static void endArea();

    static GuiSkin& skin();
    static Color backgroundColor();
    static void setBackgroundColor(Color c);
    static Color color();
    static void setColor(Color c);
    static glm::mat3 matrix();
    static void setMatrix(const glm::mat3& m);
    // Turns what follows by `degrees`, positive clockwise on screen, about `pivot` (pixels).
    static void rotateAroundPivot(float degrees, Vec2 pivot);

    // The pass running now and, in an input pass, its event (null otherwise).
    static GuiPass pass();
    static const UiInputEvent* event();
};

} // namespace platform
