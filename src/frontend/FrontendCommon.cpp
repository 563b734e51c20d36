/*
 * Helpers with no screen of their own: a click sound, a timed line of text, a press test and a
 * picture cycler. Each checks for the module or component it needs and does nothing, or answers
 * false or empty, when that is absent. Notice splits its work: show() sets the text and a
 * deadline, and update() hides it once the deadline has passed.
 */
#include "frontend/FrontendCommon.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ScreenRect.h"

namespace frontend {

void PlayClickSound(platform::Engine& engine) {
    platform::AudioModule* audio = platform::AudioModule::of(engine);
    if (!audio) return;
    auto clip = engine.resources().load<platform::AudioClip>("Button");
    if (!clip) return;
    audio->playFlat(clip, 1); // an interface sound: not from anywhere in the scene
}

void Notice::show(platform::Engine& engine, platform::Text* text, const std::string& line) {
    if (!text) return;
    text_ = text;
    text->text = line;
    text->setEnabled(true);
    // Unscaled time keeps the count running whatever the game's time scale; showing again before
    // the deadline starts the three seconds afresh.
    until_ = engine.time().unscaledTime + kShownFor;
}

void Notice::update(platform::Engine& engine) {
    platform::Text* t = text_.get();
    if (t && t->enabled() && engine.time().unscaledTime >= until_) t->setEnabled(false);
}

std::string Notice::shown() const {
    const platform::Text* t = text_.get();
    return t && t->enabled() ? t->text : "";
}

bool PressBeganOn(platform::Engine& engine, const platform::ScreenRect& rect) {
    platform::Input* in = engine.module<platform::Input>();
    return in && in->pointerPressedThisFrame() && rect.containsScreenPoint(in->pointerPosition());
}

void ShowNextPicture(platform::Component& owner,
                     const std::vector<platform::Asset<platform::Sprite>>& pictures, int& count,
                     int used) {
    auto* sr = owner.getComponent<platform::SpriteRenderer>();
    if (sr && count < static_cast<int>(pictures.size()))
        sr->sprite = pictures[static_cast<size_t>(count)];
    // Moves on after showing, so `count` names the next picture: with `used` 5, 3 goes to 4 and 4
    // goes back to 0.
    count = count > used - 2 ? 0 : count + 1;
}

} // namespace frontend
