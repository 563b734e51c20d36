#include "ads/ImageFillControllernew.h"

#include "ads/AdsController_Single.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

using namespace platform;

void ImageFillControllernew::describe(TypeInfo<ImageFillControllernew>& t) {
    t.CC_FIELD(ImageFillControllernew, fillImage)
        .CC_FIELD(ImageFillControllernew, targetFillValue)
        .CC_FIELD(ImageFillControllernew, fillingTime);
}

void ImageFillControllernew::awake() {
    engine().keepAcrossScenes(object());
}

void ImageFillControllernew::onEnable() {
    initialFillValue = 0;
    if (Image* i = fillImage.get()) i->setFillAmount(0);
    isFilling = true;
    fillStartTime = engine().time().time;
}

void ImageFillControllernew::update() {
    // The start-up scene may come up with time stopped (a paused level left behind).
    engine().setTimeScale(1);
    if (!isFilling) return;
    const double elapsed = engine().time().time - fillStartTime;
    // A zero or negative filling time is complete at once rather than a division by zero.
    const float fraction =
        fillingTime > 0 ? std::clamp(static_cast<float>(elapsed / fillingTime), 0.0f, 1.0f) : 1;
    Image* image = fillImage.get();
    if (image)
        image->setFillAmount(initialFillValue + fraction * (targetFillValue - initialFillValue));
    if (elapsed < fillingTime) return;
    if (image) image->setFillAmount(targetFillValue);
    isFilling = false;
    object()->setActive(false);
    if (AdsController_Single* ads = AdsController_Single::instance.get()) ads->ShowAppOpenAd();
    Log::info("SHOW OPEN");
}
