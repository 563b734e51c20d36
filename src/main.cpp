/*
 * Hands the game's identity, installer and flag handling to the platform's runApp, whose result
 * becomes the exit code.
 */
#include "game/Game.h"
#include "game/GameFlags.h"
#include "platform/app/App.h"
#include "platform/app/Host.h"

int main(int argc, char** argv) {
    platform::AppHooks hooks;
    hooks.identity = {"Cone Courier", "cone-courier"};
    hooks.install = installGame;
    hooks.flags = gameFlags();
    hooks.readFlags = readGameFlags;
    return platform::runApp(argc, argv, hooks);
}
