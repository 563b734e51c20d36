#include "level/ShowWith.h"

#include "platform/core/Fadeable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

void ShowWith::refresh() {
    // The object's components as a list of ids: equal ids mean the same components, since an
    // id is never reused for another object.
    const auto& all = object()->components();
    bool same = all.size() == seen_.size();
    for (size_t i = 0; same && i < all.size(); ++i)
        same = all[i]->id() == seen_[i].id;
    if (same) return;
    seen_.clear();
    for (const auto& c : all)
        seen_.push_back({c->id(), dynamic_cast<Text*>(c.get()), dynamic_cast<Image*>(c.get())});
}

void ShowWith::lateUpdate() {
    Behaviour* s = source.get();
    const bool shown = s && s->isActiveAndEnabled();
    const Fadeable* fade = followAlpha ? dynamic_cast<const Fadeable*>(s) : nullptr;
    // Texts first, then images; enabling one may add or remove components, so look again.
    refresh();
    for (const Seen& c : seen_)
        if (c.text && !c.text->destroyRequested()) {
            c.text->setEnabled(shown);
            if (fade) c.text->setAlpha(fade->alpha());
        }
    refresh();
    for (const Seen& c : seen_)
        if (c.image && !c.image->destroyRequested()) {
            c.image->setEnabled(shown);
            if (fade) c.image->setAlpha(fade->alpha());
        }
}
