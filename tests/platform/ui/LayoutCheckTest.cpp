/*
 * Checks the layout checker on small scenes put together from JSON pieces, then the sizes it rests
 * on. element() and text() write the pieces, a table pairs each set of elements with the faults
 * expected of it, and one parameterised test loads a row under a canvas and compares the kinds
 * reported. The last tests work out finger size, safe area and canvas scale by hand.
 */
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::LayoutFault;
using Kind = platform::LayoutFault::Kind;

// An element on a 1280 x 720 canvas, placed by its bottom-left corner in reference pixels.
std::string element(const std::string& name, float x, float y, float w, float h,
                    const std::string& components, const std::string& children = "") {
    // A comma is written after the ScreenRect whatever follows, so components must hold at least
    // one component. Names go in as they are and must not contain quotes or backslashes.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(, 0], "components": [{"type": "ScreenRect",
             "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + "]}, " + components +
           R"(], "children": [)" + children + "]}";
}
const std::string kButton = R"({"type": "Image"}, {"type": "Button"})";
// A picture that lets presses through, unlike the Image of kButton. The table uses it where
// something covers another element without taking its touches.
const std::string kPicture = R"({"type": "Image", "raycastTarget": false})";
std::string text(const std::string& t, int size, bool fit = false) {
    // With wrapping off, a long text can only run out of its box sideways or, with bestFit,
    // shrink.
    return R"({"type": "Text", "text": ")" + t + R"(", "fontSize": )" + std::to_string(size) +
           R"(, "wrap": false, "bestFit": )" + (fit ? "true" : "false") + "}";
}

struct Case {
    const char* what;
    std::string elements;
    std::vector<Kind> faults; // in the order the check reports them
    platform::Vec4 insets{0};
};
// GoogleTest finds this through the argument's namespace. Without it a failing row would be
// printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

// Positions are bottom-left corners with y up. In the overlap row A spans x 40 to 240 and B starts
// at 200, so they share 40 pixels; side by side B starts at 240, and touching edges are no fault.
// The crowding card reaches y 345 over a line that spans 300 to 360. Under the full-screen layer,
// B is 30 pixels wide and lies within A, yet neither fault is reported, because the layer takes
// the presses. The cut-out row passes because the canvas starts to the right of the inset.
std::vector<Case> cases() {
    return {
        {"a button and its caption inside the screen",
         element("Go", 40, 40, 200, 100, kButton,
                 element("Caption", 0, 0, 200, 100, text("GO", 40))),
         {}},
        {"a button half off the left edge",
         element("Go", -100, 40, 200, 100, kButton),
         {Kind::OffScreen}},
        {"two buttons overlapping",
         element("A", 40, 40, 200, 100, kButton) + "," + element("B", 200, 60, 200, 100, kButton),
         {Kind::Overlap}},
        {"two buttons side by side",
         element("A", 40, 40, 200, 100, kButton) + "," + element("B", 240, 40, 200, 100, kButton),
         {}},
        {"the largest sum in a small box",
         element("Cash", 40, 40, 120, 50, text("2147483647", 40)),
         {Kind::TextOverflow}},
        {"the largest sum shrunk to fit",
         element("Cash", 40, 40, 120, 50, text("2147483647", 40, true)),
         {}},
        {"a button smaller than a finger",
         element("Dot", 40, 40, 50, 50, kButton),
         {Kind::TooSmall}},
        {"a card over the lower half of a line of text",
         element("Line", 300, 300, 400, 60, text("Sell 1 Ice Cream", 30)) + "," +
             element("Card", 300, 200, 400, 145, kPicture),
         {Kind::Crowded}},
        {"a label on its panel",
         element("Panel", 300, 200, 400, 200, kPicture) + "," +
             element("Line", 320, 300, 360, 60, text("Sell", 30)),
         {}},
        // A modal layer drawn over everything takes every press: what is under it is not pressed.
        {"buttons under a full-screen layer",
         element("A", 40, 40, 200, 100, kButton) + "," + element("B", 100, 60, 30, 30, kButton) +
             "," + element("Dim", 0, 0, 1280, 720, R"({"type": "Image"})"),
         {}},
        // A result card over the ride controls: on a dimmed backdrop that takes the presses the
        // controls are its background; on a bare one they are crowded.
        {"a card on a dimmed backdrop over a button",
         element("Brake", 40, 40, 200, 100, kButton) + "," +
             element("Panel", 0, 0, 1280, 720, R"({"type": "Image", "color": [0, 0, 0, 0.45]})",
                     element("Card", 200, 100, 400, 300, kPicture)),
         {}},
        {"a card on a bare backdrop over a button",
         element("Brake", 40, 40, 200, 100, kButton) + "," +
             element("Panel", 0, 0, 1280, 720,
                     R"({"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": false})",
                     element("Card", 200, 100, 400, 300, kPicture)),
         {Kind::Crowded}},
        {"a button in a cut-out", element("Go", 40, 300, 200, 100, kButton), {}, {100, 0, 0, 0}},
    };
}

class LayoutCheckCases : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutCheckCases, FindsWhatAPlayerWouldSee) {
    const Case& c = GetParam();
    test::TestWorld world(false);
    world.engine().setSafeInsets(c.insets);
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "UI", "components": [
        {"type": "Canvas"}, {"type": "ScreenRect"}], "children": [)" +
                                  c.elements + "]}]}"),
              "");
    // The whole list is compared, so an extra fault fails a row just as a missing one does. The
    // descriptions are gathered only to explain a failure.
    std::vector<Kind> kinds;
    std::string report;
    for (const LayoutFault& f : platform::checkLayout(world.engine())) {
        kinds.push_back(f.kind);
        report += platform::describeFault(f) + "\n";
    }
    EXPECT_EQ(kinds, c.faults) << c.what << "\n" << report;
}

// ValuesIn copies the rows, so the temporary vector from cases() need not outlive this line.
INSTANTIATE_TEST_SUITE_P(Table, LayoutCheckCases, ::testing::ValuesIn(cases()));

TEST(LayoutCheck, FingerFromDensityOrShorterSide) {
    // A density of 0 leaves the shorter side to decide: 9 % of 1080 is 97.2. With 400 dots per
    // inch, 7 / 25.4 * 400 gives 110.24 instead.
    EXPECT_NEAR(platform::fingerPixels({2400, 1080}, 0), 97.2f, 0.01f);
    EXPECT_NEAR(platform::fingerPixels({2400, 1080}, 400), 110.24f, 0.01f); // 7 mm
}

// The layout keeps out of a cut-out: the canvas lays itself over the rest of the screen.
TEST(SafeArea, CanvasLaysOutInsideTheInsets) {
    test::TestWorld world(false);
    world.engine().setScreenSize({2400, 1080});
    world.engine().setSafeInsets({120, 0, 0, 0});
    ASSERT_EQ(world.loadSceneJson(R"({"objects": [{"name": "UI", "components": [
        {"type": "Canvas"}, {"type": "ScreenRect"}], "children": [)" +
                                  element("Go", 0, 0, 200, 100, kButton) + "]}]}"),
              "");
    const platform::Rect r =
        world.find("UI/Go")->getComponent<platform::ScreenRect>()->screenRect();
    // The inset leaves 2280 x 1080, and the scale is the geometric mean of the two ratios: the
    // root of 1.78125 * 1.5, about 1.635, which makes the button about 326.9 wide. Scaling by the
    // full 2400 would give about 335.4, so the width shows which area was used.
    const float s = std::sqrt(2280.0f / 1280 * 1080 / 720); // the safe area's own scale
    EXPECT_NEAR(r.x, 120, 0.01f);
    EXPECT_NEAR(r.y + r.height, 1080, 0.01f);
    EXPECT_NEAR(r.width, 200 * s, 0.01f);
}

TEST(Canvas, ExpandKeepsTheWholeReferenceOnScreen) {
    platform::Canvas c;
    c.referenceResolution = {640, 360};
    c.screenMatch = platform::ScreenMatch::Expand;
    // The smaller ratio wins: 960 / 640 is 1.5 and 720 / 360 is 2. On the wide screen below, 3.75
    // and 3 give 3. The larger ratio would push part of the reference area off the screen.
    EXPECT_FLOAT_EQ(c.scaleFactor({960, 720}), 1.5f);   // 4:3: the width decides
    EXPECT_FLOAT_EQ(c.scaleFactor({2400, 1080}), 3.0f); // 20:9: the height decides
}

} // namespace
