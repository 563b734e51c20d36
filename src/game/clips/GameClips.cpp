#include "game/clips/GameClips.h"

#include "game/clips/ClipRecipes.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Resources.h"

#include <functional>
#include <future>

namespace game {

using namespace platform;

std::vector<std::shared_ptr<AudioClip>> synthesiseGameClips() {
    using Recipe = std::function<std::shared_ptr<AudioClip>()>;
    const std::vector<Recipe> all = {recipes::coins,
                                     recipes::button,
                                     recipes::levelUpLoop,
                                     recipes::failJingle,
                                     recipes::pedalLoop,
                                     recipes::skidLoop,
                                     [] { return recipes::crash(1); },
                                     [] { return recipes::crash(2); },
                                     [] { return recipes::crash(3); },
                                     recipes::menuMusic,
                                     recipes::levelMusic};
    std::vector<std::future<std::shared_ptr<AudioClip>>> jobs;
    for (const Recipe& r : all)
        jobs.push_back(std::async(std::launch::async, r));
    std::vector<std::shared_ptr<AudioClip>> out;
    for (auto& j : jobs)
        out.push_back(j.get());
    return out;
}

const std::vector<std::shared_ptr<AudioClip>>& gameClips() {
    static const std::vector<std::shared_ptr<AudioClip>> clips = synthesiseGameClips();
    return clips;
}

void registerGameClips(Resources& resources) {
    for (const auto& clip : gameClips())
        resources.add<AudioClip>(clip->name(), clip);
}

} // namespace game
