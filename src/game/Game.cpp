#include "game/Game.h"

#include "common/Scenes.h"
#include "frontend/FrontendSprites.h"
#include "game/GameComponents.h"
#include "game/clips/GameClips.h"
#include "game/showcase/GuiShowcase.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

#include <future>

std::unique_ptr<platform::Host>
installGame(platform::Engine& engine, const platform::AppOptions& options, std::string& error) {
    // The menu pictures and the synthesised sounds need the CPU but no window: they are made
    // while the window and its GL context open, which is mostly waiting on the driver. A run
    // that draws nothing or plays nothing makes none of them (a clip is then made only if
    // something asks for its samples). Levels draw no menu picture: a run that starts in one
    // paints them when the front end first draws them.
    std::future<void> pictures, sounds;
    if (!platform::drawsNothing(options) && !isLevelScene(options.scene))
        pictures = std::async(std::launch::async, prepareFrontendSprites, engine.assetsDir());
    if (!platform::playsNothing(options))
        sounds = std::async(std::launch::async, game::prepareGameClips);
    auto host = platform::installPlatform(engine, options, error);
    for (auto* job : {&pictures, &sounds})
        if (job->valid()) job->get();
    if (!host) return nullptr;
    addGame(engine);
    return host;
}

void addGame(platform::Engine& engine) {
    registerGameComponents(engine);
    engine.types().add<GuiShowcase>("GuiShowcase");
    game::registerGameClips(engine.resources());
}
