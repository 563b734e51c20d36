#include "game/Game.h"
#include "platform/app/App.h"
#include "platform/app/Host.h"

int main(int argc, char** argv) {
    platform::AppHooks hooks;
    hooks.install = installGame;
    return platform::runApp(argc, argv, hooks);
}
