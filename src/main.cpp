#include "game/GameComponents.h"
#include "game/GameFlags.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    platform::AppHooks hooks;
    hooks.registerComponents = registerGameComponents;
    hooks.flags = gameFlags();
    hooks.readFlags = readGameFlags;
    return platform::runApp(argc, argv, hooks);
}
