/*
 * Requests the target scene while waking, and until the switch animates one image in two
 * independent ways: a repeating timer changes its sprite and update() swings its opacity.
 */
#include "frontend/Loading.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

std::string Loading::LevelToGo;

void Loading::awake() {
    alpha = 0.5f;
    LoaderIndex = 1;
    engine().invokeEvery(*this, "UpdateLoader", 0, kSpritePeriod);
    platform::Log::info(LevelToGo);
    // An unknown or empty name is logged by the scene list, and this screen stays.
    engine().scenes().loadScene(LevelToGo);
}

void Loading::UpdateLoader() {
    // Runs 1, 2, 3, 4, then 1 again; since it advances before showing, the first call after
    // awake() shows picture 2.
    LoaderIndex = LoaderIndex + 1 >= kSprites + 1 ? 1 : LoaderIndex + 1;
    const size_t i = static_cast<size_t>(LoaderIndex - 1);
    if (Loader && i < LoaderImg.size()) Loader->setSprite(LoaderImg[i]);
}

void Loading::update() {
    LoaderColor.a = alpha;
    if (Loader) Loader->color = LoaderColor;
    const float step = kPulseSpeed * engine().time().deltaTime;
    alpha += increment ? step : -step;
    // The direction flips only outside 0.2 to 0.8, about 1.2 seconds each way.
    if (alpha > 0.8f || alpha < 0.2f) increment = alpha < 0.2f;
}

void Loading::describe(platform::TypeInfo<Loading>& t) {
    t.CC_FIELD(Loading, Loader)
        .CC_FIELD(Loading, LoaderImg)
        .CC_FIELD(Loading, LoaderIndex)
        .CC_FIELD(Loading, LoaderColor)
        .CC_FIELD(Loading, alpha)
        .CC_FIELD(Loading, increment)
        .CC_METHOD(Loading, UpdateLoader);
}
