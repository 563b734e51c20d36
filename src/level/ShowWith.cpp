#include "level/ShowWith.h"

#include "platform/core/Fadeable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

template <class T> void follow(SceneObject& self, bool shown, const Fadeable* fade) {
    for (T* c : self.getComponents<T>()) {
        c->setEnabled(shown);
        if (fade) c->setAlpha(fade->alpha());
    }
}

} // namespace

void ShowWith::lateUpdate() {
    Behaviour* s = source.get();
    const bool shown = s && s->isActiveAndEnabled();
    const Fadeable* fade = followAlpha ? dynamic_cast<const Fadeable*>(s) : nullptr;
    follow<Text>(*object(), shown, fade);
    follow<Image>(*object(), shown, fade);
}
