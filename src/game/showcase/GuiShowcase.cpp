/*
 * Draws a demonstration panel afresh on every GUI call, placing everything relative to area, with
 * the click count as the only state the panel changes itself.
 */
#include "game/showcase/GuiShowcase.h"

#include "platform/core/Engine.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Gui.h"

using namespace platform;

void GuiShowcase::onImmediateGui() {
    Gui::skin().box.fontSize = 16;
    Gui::skin().label.fontSize = 14;
    Gui::box(area, "Immediate mode");
    Gui::label({area.x + 12, area.y + 34, area.width - 24, 40},
               "Clicks: " + std::to_string(clicks));
    // The label above is already drawn, so a click shows in it from the next call on.
    if (Gui::button({area.x + 12, area.y + 60, 120, 36}, "Press me")) ++clicks;
    // Saved so that the turn applies to the picture alone; without the restore the orange button
    // would be turned too.
    const glm::mat3 saved = Gui::matrix();
    const Rect pic{area.x + area.width - 96, area.y + 70, 72, 72};
    Gui::rotateAroundPivot(angle, {pic.x + pic.width * 0.5f, pic.y + pic.height * 0.5f});
    auto star = engine().resources().load<Sprite>("Star");
    Gui::drawSprite(pic, star.get(), {1.0f, 0.82f, 0.2f, 1});
    Gui::setMatrix(saved);
    Gui::setBackgroundColor({1.0f, 0.55f, 0.35f, 1});
    Gui::button({area.x + 12, area.y + 112, 120, 36}, "Orange");
}
