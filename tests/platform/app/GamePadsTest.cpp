// Game controllers without hardware: SDL's virtual joystick stands in for one.
#include "platform/app/GamePads.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

using platform::GamePads;
using platform::Input;

// Each test gets its own engine, input module and set of pads, plus one virtual controller it can
// plug in, move and pull out. The helpers that move a control also run a frame, so its effect can
// be checked straight after the call.
class VirtualPad : public ::testing::Test {
protected:
    platform::Engine engine;
    // Refers to a module that lives in the engine, so the engine has to be declared before it.
    Input& in = engine.addModule<Input>();
    GamePads pads;
    int device = -1;
    SDL_Joystick* joystick = nullptr;

    void SetUp() override {
        // The test has no focused window, and SDL drops joystick events in the background unless
        // this hint allows them.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The order matters: the pads let go of their controllers first, then the virtual device
        // goes, and SDL's subsystem is closed last, while nothing uses it any more.
        pads.closeAll();
        unplug();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void plugIn() {
        // Zeroed first, so the fields not set below, callbacks among them, are empty. SDL checks
        // the version field to learn which layout of the struct it was given.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Offering all the standard axes and buttons lets any of SDL's controller constants be
        // used as an index in button() and axis().
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device); // to move its controls
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    void unplug() {
        // A null handle means the device is already out, as when TearDown runs after a test that
        // unplugged it.
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(device);
    }
    // One frame: the host's events, then the input poll.
    void frame() {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            pads.handle(e, &in);
        // Tilt is fed after the queue is empty, so it uses the stick's position of this frame, and
        // before pollInput, which takes in what the frame has gathered.
        pads.feedTilt(in);
        in.pollInput(engine);
    }
    void button(SDL_GameControllerButton b, bool down) {
        // This only changes the virtual device's state. SDL turns it into an event when it is next
        // pumped, which the frame below does.
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        frame();
    }
    // A stick from -1 to 1, a trigger from 0 to 1 (its raw axis runs the whole range).
    void axis(SDL_GameControllerAxis a, float value) {
        const bool trigger =
            a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // A trigger at rest is the lowest raw value: 0 gives -32768 and 1 gives 32767. A stick is
        // centred on 0, and scaling by 32767 keeps 1 inside the 16-bit range.
        const float raw = trigger ? value * 65535 - 32768 : value * 32767;
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(raw));
        frame();
    }
};

TEST_F(VirtualPad, ButtonsAreKeysByName) {
    plugIn();
    // The controller is plugged in before openAll, as if present at start. SDL's own event for its
    // arrival is still handled in the next frame, and the count of 1 shows it is not opened twice.
    pads.openAll();
    frame();
    ASSERT_EQ(pads.count(), 1u);
    EXPECT_FALSE(in.controllerChangedThisFrame()) << "a controller there at start is no change";
    const struct {
        SDL_GameControllerButton button;
        const char* key;
    } cases[] = {{SDL_CONTROLLER_BUTTON_A, "pad a"},
                 {SDL_CONTROLLER_BUTTON_B, "pad b"},
                 {SDL_CONTROLLER_BUTTON_START, "pad start"},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad left"},
                 {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "pad right"},
                 {SDL_CONTROLLER_BUTTON_DPAD_UP, "pad up"},
                 {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "pad down"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.key);
        button(c.button, true);
        EXPECT_TRUE(in.keyPressed(c.key));
        // keyPressed was read in the frame of the press itself. One more frame shows that the key
        // stays held while the button is down.
        frame();
        EXPECT_TRUE(in.keyHeld(c.key));
        button(c.button, false);
        EXPECT_FALSE(in.keyHeld(c.key));
    }
    button(SDL_CONTROLLER_BUTTON_A, true);
    // One button can act under two names: as its own key and as part of a named button.
    EXPECT_TRUE(in.buttonHeld("Jump")) << "A is the hand brake";
}

// Triggers and the stick press past half way and let go below 0.3: no flicker in between.
TEST_F(VirtualPad, TriggersAndTheStickAreKeysWithAMargin) {
    plugIn();
    pads.openAll();
    frame();
    // The order matters, since each row starts from the state the last one left: 0.45 on the way
    // up is not yet a press, while 0.35 on the way down from 0.6 is still held. The stick's jump
    // from -0.4 to 0.8 must release left and press right.
    const struct {
        SDL_GameControllerAxis axis;
        float value;
        const char* key;
        bool held;
    } steps[] = {
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.45f, "pad rt", false},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f, "pad rt", true},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.35f, "pad rt", true},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.2f, "pad rt", false},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f, "pad lt", true},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f, "pad lt", false},
        {SDL_CONTROLLER_AXIS_LEFTX, -0.8f, "stick left", true},
        {SDL_CONTROLLER_AXIS_LEFTX, -0.4f, "stick left", true},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.8f, "stick left", false},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.8f, "stick right", true},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.1f, "stick right", false},
    };
    for (auto s : steps) {
        SCOPED_TRACE(std::string(s.key) + " at " + std::to_string(s.value));
        axis(s.axis, s.value);
        frame();
        EXPECT_EQ(in.keyHeld(s.key), s.held);
    }
}

TEST_F(VirtualPad, PluggingInAndPullingOutAreSeenAndLetGoOfWhatWasHeld) {
    // openAll finds nothing here, so the controller plugged in next can only be opened through its
    // arrival event in handle().
    pads.openAll();
    frame();
    ASSERT_EQ(pads.count(), 0u);
    plugIn();
    frame();
    EXPECT_EQ(pads.count(), 1u);
    EXPECT_TRUE(in.controllerChangedThisFrame());
    frame();
    EXPECT_FALSE(in.controllerChangedThisFrame()) << "for one frame";

    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    // The axis holds whole numbers, so 0.5 becomes 16383 of 32767. That is why the tilt is
    // compared with a tolerance.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
    frame();
    EXPECT_TRUE(in.keyHeld("pad rt"));
    EXPECT_NEAR(in.acceleration().x, 0.5f, 1e-3f) << "the stick stands in for tilt";

    // Pulled out with the trigger still fully down and the stick to one side. No release event
    // comes from the controls, so the removal itself has to undo both.
    unplug();
    frame();
    EXPECT_EQ(pads.count(), 0u);
    EXPECT_TRUE(in.controllerChangedThisFrame());
    frame();
    EXPECT_FALSE(in.keyHeld("pad rt")) << "a pulled controller leaves no pedal down";
    EXPECT_EQ(in.acceleration(), platform::Vec3(0, 0, -1)) << "and the device lies level";
}

} // namespace
