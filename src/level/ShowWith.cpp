#include "level/ShowWith.h"

#include "platform/core/Fadeable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Walks the object's own list by index rather than asking for a copy of the texts: this runs
// every frame, and switching a text on or off adds or removes no component.
template <class T> void follow(SceneObject& self, bool shown, const Fadeable* fade) {
    const auto& all = self.components();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]->destroyRequested()) continue;
        if (T* c = componentCast<T>(all[i].get())) {
            c->setEnabled(shown);
            if (fade) c->setAlpha(fade->alpha());
        }
    }
}

} // namespace

void ShowWith::lateUpdate() {
    Behaviour* s = source.get();
    const bool shown = s && s->isActiveAndEnabled();
    const Fadeable* fade = followAlpha ? componentCast<Fadeable>(s) : nullptr;
    follow<Text>(*object(), shown, fade);
    follow<Image>(*object(), shown, fade);
}
