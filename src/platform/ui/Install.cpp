/*
 * Registers the UI component types, adds the retained and immediate-mode modules, and connects
 * them to the sprites and the input module. Input is looked up once, so it must be added before
 * this call for scripted presses to find elements.
 */
#include "platform/ui/Install.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiSprites.h"

namespace platform {

void installUi(Engine& engine, RenderModule& render) {
    TypeRegistry& t = engine.types();
    t.add<Canvas>("Canvas");
    t.add<ScreenRect>("ScreenRect");
    t.add<Image>("Image");
    t.add<Text>("Text");
    t.add<Button>("Button");
    t.add<PointerEvents>("PointerEvents");
    UiModule& ui = engine.addModule<UiModule>(render);
    GuiModule& gui = engine.addModule<GuiModule>(render);
    registerUiSprites(engine.resources(), render.atlas(), !engine.nothingDrawn());
    // Loaded after the UI sprites are registered; Gui::box and text buttons draw with it.
    gui.roundedSprite = engine.resources().load<Sprite>("RoundedRect");
    if (Input* input = engine.module<Input>()) {
        // The callback outlives this call, so it keeps the engine's address and the module's
        // reference, not locals.
        Engine* e = &engine;
        input->elementCentre = [e, &ui](const std::string& name) {
            return ui.elementCentre(*e, name);
        };
    }
}

} // namespace platform
