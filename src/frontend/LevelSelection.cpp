/*
 * Turns stored progress into the level grid and a press into a level start. start() reads the
 * unlocked count and best stars once to set padlocks and star colours; update() reads the count
 * again at a press to decide between choose() and the locked notice. The chosen level travels on
 * through a preference and static fields, which outlive this scene.
 */
#include "frontend/LevelSelection.h"

#include "common/PrefKeys.h"
#include "common/Stars.h"
#include "frontend/Loading.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>

int LevelSelection::ClickedLevel = 0;

void LevelSelection::start() {
    platform::KeyValueStore& prefs = engine().prefs();
    // A count of 0, as on a first run, becomes 1 and is stored, so that update() also finds level
    // 1 open.
    if (prefs.getInt(PrefKeys::TotalUnlockedlevels) == 0)
        prefs.setInt(PrefKeys::TotalUnlockedlevels, 1);
    const int unlocked = prefs.getInt(PrefKeys::TotalUnlockedlevels);
    const int locks = static_cast<int>(LevelLock.size());
    // The count may exceed the padlocks in the scene; the smaller of the two bounds the loop.
    for (int i = 1; i <= std::min(unlocked, locks); ++i)
        if (platform::Image* lock = LevelLock[static_cast<size_t>(i - 1)].get())
            lock->object()->setActive(false);
    for (size_t i = 0; i < LevelStars.size(); ++i) {
        // The flat list is cut into groups of three: index 7 is level 3, star 1, lit when that
        // level's best is at least 2.
        const int level = static_cast<int>(i) / Stars::kMost + 1;
        const int star = static_cast<int>(i) % Stars::kMost; // 0..2
        if (platform::Image* s = LevelStars[i].get())
            s->color =
                star < prefs.getInt(Stars::bestKey(level)) ? Stars::kEarned : Stars::kNotEarned;
    }
}

std::string LevelSelection::LockedLine(int level) {
    return "Finish Level " + std::to_string(level - 1) + " to unlock Level " +
           std::to_string(level);
}

bool LevelSelection::IsClicked(const platform::Image* image, platform::Vec2 bottomLeft) const {
    if (!image || !image->isActiveAndEnabled()) return false;
    auto* rect = image->getComponent<platform::ScreenRect>();
    return rect && rect->containsScreenPoint(bottomLeft);
}

void LevelSelection::update() {
    const bool fresh = firstFrameDone_;
    firstFrameDone_ = true;
    notice_.update(engine());
    platform::Input* in = engine().module<platform::Input>();
    // Only a press that begins on a button in this screen chooses: a hovering mouse or the
    // finger that left the last screen does not.
    if (!fresh || !in || !in->pointerPressedThisFrame()) return;
    const platform::Vec2 p = in->pointerPosition();
    // A negative count is taken as 0, which keeps the second loop from starting below level 1 and
    // indexing before the list.
    const int n = std::max(0, engine().prefs().getInt(PrefKeys::TotalUnlockedlevels));
    const int buttons = static_cast<int>(Level.size());
    for (int i = 1; i <= std::min(n, buttons); ++i)
        if (IsClicked(Level[static_cast<size_t>(i - 1)].get(), p)) return choose(i);
    for (int i = n + 1; i <= buttons; ++i)
        if (IsClicked(Level[static_cast<size_t>(i - 1)].get(), p)) {
            // Levels open in order, and coins buy none: the store would be no answer.
            notice_.show(engine(), Notice.get(), LockedLine(i));
            return;
        }
}

void LevelSelection::choose(int level) {
    // Everything the next scenes need is set before the switch: Loading reads LevelToGo as soon as
    // it wakes. Level 3 gives the scene name "Level3".
    ClickedLevel = level;
    engine().prefs().setInt(PrefKeys::Level, level);
    Loading::LevelToGo = "Level" + std::to_string(level);
    engine().scenes().loadScene("Loading");
}

void LevelSelection::HomeButton() {
    engine().scenes().loadScene("menu");
}

void LevelSelection::describe(platform::TypeInfo<LevelSelection>& t) {
    t.CC_FIELD(LevelSelection, Level)
        .CC_FIELD(LevelSelection, LevelLock)
        .CC_FIELD(LevelSelection, BG)
        .CC_FIELD(LevelSelection, HomeBtn)
        .CC_FIELD(LevelSelection, LevelStars)
        .CC_FIELD(LevelSelection, Notice)
        .CC_METHOD(LevelSelection, HomeButton);
}
