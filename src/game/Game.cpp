#include "game/Game.h"

#include "game/GameComponents.h"
#include "game/clips/GameClips.h"
#include "game/showcase/GuiShowcase.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

std::unique_ptr<platform::Host>
installGame(platform::Engine& engine, const platform::AppOptions& options, std::string& error) {
    auto host = platform::installPlatform(engine, options, error);
    if (!host) return nullptr;
    addGame(engine);
    return host;
}

void addGame(platform::Engine& engine) {
    registerGameComponents(engine);
    engine.types().add<GuiShowcase>("GuiShowcase");
    game::registerGameClips(engine.resources());
}
