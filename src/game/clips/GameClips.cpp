/*
 * Turns recipes into audio clips by two routes: synthesise() renders the samples at once, while
 * deferred() gives the clip its length and a function that renders them later. gameClips() holds
 * one deferred set, and prepareGameClips() and registerGameClips() both work on it, so preparing
 * also readies the registered clips. synthesiseGameClips() builds a separate set and leaves the
 * shared one alone.
 */
#include "game/clips/GameClips.h"

#include "game/clips/ClipRecipes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthBuffer.h"
#include "platform/core/Resources.h"

#include <future>

namespace game {

using namespace platform;

namespace {

std::vector<ClipRecipe> allRecipes() {
    return {recipes::coins(),      recipes::button(),    recipes::levelUpLoop(),
            recipes::failJingle(), recipes::pedalLoop(), recipes::skidLoop(),
            recipes::crash(1),     recipes::crash(2),    recipes::crash(3),
            recipes::menuMusic(),  recipes::levelMusic()};
}

std::vector<int16_t> samplesOf(const ClipRecipe& r) {
    SynthBuffer b(r.rate, r.seconds, r.loop);
    r.compose(b);
    return AudioClip::pcm(b.data());
}

} // namespace

std::shared_ptr<AudioClip> synthesise(const ClipRecipe& recipe) {
    return std::make_shared<AudioClip>(recipe.name, recipe.rate, samplesOf(recipe));
}

// The lambda copies the recipe because it can run after the caller's is gone: in gameClips() the
// recipe belongs to a temporary list.
std::shared_ptr<AudioClip> deferred(const ClipRecipe& recipe) {
    return std::make_shared<AudioClip>(recipe.name, recipe.rate,
                                       SynthBuffer::frames(recipe.rate, recipe.seconds),
                                       [recipe] { return samplesOf(recipe); });
}

std::vector<std::shared_ptr<AudioClip>> synthesiseGameClips() {
    std::vector<std::future<std::shared_ptr<AudioClip>>> jobs;
    for (const ClipRecipe& r : allRecipes())
        jobs.push_back(std::async(std::launch::async, [r] { return synthesise(r); }));
    std::vector<std::shared_ptr<AudioClip>> out;
    // Waiting in launch order keeps the clips in the order of allRecipes(), whichever thread ends
    // first.
    for (auto& j : jobs)
        out.push_back(j.get());
    return out;
}

const std::vector<std::shared_ptr<AudioClip>>& gameClips() {
    static const std::vector<std::shared_ptr<AudioClip>> clips = [] {
        std::vector<std::shared_ptr<AudioClip>> out;
        for (const ClipRecipe& r : allRecipes())
            out.push_back(deferred(r));
        return out;
    }();
    return clips;
}

void prepareGameClips() {
    std::vector<std::future<void>> jobs;
    // The jobs may hold references because the elements live in a static vector.
    for (const auto& clip : gameClips())
        jobs.push_back(std::async(std::launch::async, [&clip] { clip->samples(); }));
    for (auto& j : jobs)
        j.get();
}

void registerGameClips(Resources& resources) {
    for (const auto& clip : gameClips())
        resources.add<AudioClip>(clip->name(), clip);
}

} // namespace game
