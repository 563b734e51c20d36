/*
 * Moves the ride controls between two stored layouts. awake() records each element's starting
 * place, and show() writes back either that or the left-handed one. start() applies the saved
 * setting unconditionally, while update() re-reads it and calls show() on a change. awake() has to
 * run first, because show() loops over what it recorded.
 */
#include "vehicle/RideLayout.h"

#include "common/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <string>

void RideLayout::awake() {
    // With 5 elements, 5 anchors and 3 positions, n is 3 and the last two elements stay put.
    const size_t n =
        std::min({elements.size(), leftHandedAnchors.size(), leftHandedPositions.size()});
    if (n != elements.size() || n != leftHandedAnchors.size() || n != leftHandedPositions.size())
        platform::Log::error(object()->path() +
                             ": RideLayout needs one left-handed anchor and "
                             "position per element; only the first " +
                             std::to_string(n) + " move");
    for (size_t i = 0; i < n; ++i) {
        const platform::ScreenRect* r = elements[i].get();
        // A null element still gets an entry, so right_ keeps the same indices as elements.
        right_.push_back(r ? Place{r->anchorMin, r->pivot, r->anchoredPosition()} : Place{});
    }
}

void RideLayout::start() {
    show(engine().prefs().getInt(PrefKeys::LeftHanded) != 0);
}

void RideLayout::update() {
    const bool want = engine().prefs().getInt(PrefKeys::LeftHanded) != 0;
    if (want != leftHanded) show(want);
}

void RideLayout::show(bool left) {
    leftHanded = left;
    for (size_t i = 0; i < right_.size(); ++i) {
        platform::ScreenRect* r = elements[i].get();
        if (!r) continue;
        const Place p =
            left ? Place{leftHandedAnchors[i], leftHandedAnchors[i], leftHandedPositions[i]}
                 : right_[i];
        r->anchorMin = r->anchorMax = p.anchor;
        r->pivot = p.pivot;
        r->setAnchoredPosition(p.position);
    }
}

void RideLayout::describe(platform::TypeInfo<RideLayout>& t) {
    t.CC_FIELD(RideLayout, elements)
        .CC_FIELD(RideLayout, leftHandedAnchors)
        .CC_FIELD(RideLayout, leftHandedPositions)
        .CC_FIELD(RideLayout, leftHanded);
}
