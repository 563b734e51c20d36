/*
 * Ties the two advertisement component classes to the names the type registry knows them by.
 */
#include "ads/AdsComponents.h"

#include "ads/AdsController_Single.h"
#include "ads/ImageFillControllernew.h"
#include "platform/core/TypeInfo.h"

void registerAdsComponents(platform::TypeRegistry& r) {
    r.add<AdsController_Single>("AdsController_Single");
    r.add<ImageFillControllernew>("ImageFillControllernew");
}
