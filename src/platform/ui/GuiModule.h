#pragma once

#include "platform/core/Module.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiBatcher.h"

#include <vector>

namespace platform {

class RenderModule;
class Input;

// Runs the immediate-mode passes: holds the skin, matrix and colours, tracks which button a
// press began on, and draws what the repaint pass asked for.
class GuiModule : public Module {
public:
    explicit GuiModule(RenderModule& render);
    ~GuiModule() override;

    int pendingGuiEvents(Engine& engine) override;
    void beginGuiPass(Engine& engine, GuiPass pass, int eventIndex) override;
    void endGuiPass(Engine& engine, GuiPass pass) override;

    // Passes run so far (tests count them).
    int passCount() const { return passes_; }
    const std::vector<QuadBatch>& lastBatches() const { return batcher_.batches(); }

    // --- used by Gui
    static GuiModule* current();
    GuiSkin skin;
    std::shared_ptr<Sprite> roundedSprite; // boxes and buttons
    Color background{1, 1, 1, 1}, tint{1, 1, 1, 1};
    glm::mat3 matrix{1};
    GuiPass pass = GuiPass::Repaint;
    const UiInputEvent* event = nullptr;
    bool handleButton(const Rect& r);
    void drawRect(const Rect& r, const Sprite* sprite, const Texture* texture, Color color,
                  bool sliced);
    void drawText(const Rect& r, const std::string& text, const GuiStyle& style);
    Rect nextLayoutRect(float height);
    void beginArea(const Rect& r);
    void endArea();

private:
    RenderModule& render_;
    Input* input_ = nullptr;
    UiBatcher batcher_;
    int passes_ = 0;
    bool drawing_ = false; // a repaint pass whose batches the back end will draw
    int nextId_ = 0, hot_ = -1;
    std::vector<Rect> areas_;
    float layoutY_ = 0;
};

} // namespace platform
