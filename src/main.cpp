#include "game/GameComponents.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    platform::AppHooks hooks;
    hooks.registerComponents = registerGameComponents;
    return platform::runApp(argc, argv, hooks);
}
