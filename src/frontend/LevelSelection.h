#pragma once

#include "frontend/FrontendCommon.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"

#include <vector>

// The level grid: one button per level with a padlock over each level not yet unlocked and the
// best stars each has earned. A new press on an unlocked level starts it through the loading
// screen; one on a locked level says which level opens it.
class LevelSelection : public platform::Behaviour {
public:
    static int ClickedLevel; // the level chosen last; kept across scene switches

    std::vector<platform::Ref<platform::Image>> Level;     // scene; [i - 1] is level i
    std::vector<platform::Ref<platform::Image>> LevelLock; // scene; the padlocks, same order
    platform::Ref<platform::Image> BG, HomeBtn;            // scene; nothing reads them
    // scene: three per level in level order, lit for the best stars the level has earned.
    std::vector<platform::Ref<platform::Image>> LevelStars;
    platform::Ref<platform::Text> Notice; // scene: which level opens a locked one

    // What a press on locked level `level` says.
    static std::string LockedLine(int level);

    void start() override;
    void update() override;
    void HomeButton(); // to "menu"

    static void describe(platform::TypeInfo<LevelSelection>& t);

private:
    // Presses seen in the first frame began while the previous screen was showing.
    bool firstFrameDone_ = false;
    frontend::Notice notice_;
    bool IsClicked(const platform::Image* image, platform::Vec2 bottomLeft) const;
    void choose(int level);
};
