#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"

#include <vector>

// The level grid: one button per level with a padlock over each level not yet unlocked. A new
// press on an unlocked level starts it through the loading screen; one on a locked level opens
// the store.
class LevelSelection : public platform::Behaviour {
public:
    static int ClickedLevel; // the level chosen last; kept across scene switches

    std::vector<platform::Ref<platform::Image>> Level;     // scene; [i - 1] is level i
    std::vector<platform::Ref<platform::Image>> LevelLock; // scene; the padlocks, same order
    platform::Ref<platform::Image> BG, HomeBtn;            // scene; nothing reads them

    void start() override;
    void update() override;
    void HomeButton(); // to "menu"

    static void describe(platform::TypeInfo<LevelSelection>& t);

private:
    // Presses seen in the first frame began while the previous screen was showing.
    bool firstFrameDone_ = false;
    bool IsClicked(const platform::Image* image, platform::Vec2 bottomLeft) const;
    void choose(int level);
};
