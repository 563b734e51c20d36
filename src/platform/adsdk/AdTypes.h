#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The seven places a banner can sit. The numbers are the codes scenes store.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// A banner's size in density-independent units (1/160 inch; 360 of them span a phone held
// sideways, so the drawing scales the screen's height to 360).
struct AdSize {
    int width = 320;
    int height = 50;
    bool operator==(const AdSize&) const = default;
};
inline constexpr AdSize kBannerSize{320, 50};
inline constexpr AdSize kMediumRectangleSize{300, 250};

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* adFormatName(AdFormat format);

// What a load asks for. Empty on purpose: no keywords, extras or targeting.
struct AdRequest {};

// Why a load, a show or the inspector failed. Codes follow the usual mobile ad networks:
// 0 internal, 1 invalid request, 2 network, 3 no fill.
struct AdError {
    int code = 0;
    std::string message;
};

// What an impression earned, in micros of the currency.
struct AdValue {
    int64_t value = 0;
    std::string currencyCode;
};

// The reward a rewarded format grants once it has been watched to the end.
struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdInitStatus {
    bool ready = false;
    std::string description;
};

} // namespace platform

namespace platform {
// "Code: 3, Message: No fill."
inline std::string adErrorText(const AdError& e) {
    return "Code: " + std::to_string(e.code) + ", Message: " + e.message;
}
} // namespace platform
