// The mouse routing of the GUI root: which element is hot, the states it
// shows, what fires, the mouse capture, the panel move and auto-repeat.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/gui_focus.h"
#include "gui_fixture.h"

namespace {

using namespace gui_test;

// A 200 x 120 panel at (300, 200) on a 1000 x 800 screen: button 1, repeat
// button 2, a selected element 3, and element 4 in a child window at
// (100, 60).
struct RoutingPanel {
  // A 200 x 120 panel sits at (300, 200) on a 1000 x 800 screen, with capture going to the fake
  // window system. The root is shown last, because a hidden root ignores the mouse.
  RoutingPanel() {
    root.create_surfaces(200, 120);
    root.set_screen_size(1000, 800);
    root.move_panel(300, 200);
    root.set_capture_host(&capture.windows);
    add(a, 1, {10, 10, 60, 30}, "A");
    add(b, 2, {70, 10, 120, 30}, "B");
    b.auto_repeat = true;
    add(s, 3, {130, 10, 180, 30}, "S");
    // A selected element is never made hot, so hovering over it produces no state change and no
    // hint.
    s.state = gui::kStateSelected;
    // Element c's rectangle is relative to the child window, so in panel coordinates it covers
    // {110, 70, 150, 90}.
    child.rect = base::Rect{100, 60, 190, 110};
    root.add_window(&child);
    c.id = 4;
    c.rect = base::Rect{10, 10, 50, 30};
    c.set_hint("C");
    child.add_element(&c);
    root.show();
  }

  void add(LoggedElement& element, std::uint16_t id, base::Rect rect, const char* hint) {
    element.id = id;
    element.rect = rect;
    element.set_hint(hint);
    root.add_element(&element);
  }

  // The panel position is read again for each step. During a panel drag, each step is therefore
  // relative to wherever the panel is at that moment.
  void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) send(root, log, step, root.panel_position());
  }

  // The log and the capture are declared before the root and the elements that hold references to
  // them, so they outlive all of those.
  EventLog log;
  FakeCapture capture;
  LoggedRoot root{log};
  LoggedElement a{log}, b{log}, s{log}, c{log};
  LoggedWindow child{log};
};

struct RoutingTest : ::testing::Test, RoutingPanel {};

// events is the whole log joined with "; ". captured_after is checked against both the root and
// the fake window system.
struct RoutingCase {
  const char* name;
  std::vector<Step> steps;
  const char* events;
  bool captured_after;
};

TEST(GuiRouting, MessageSequences) {
  // Auto-repeat fires on the press, then at 0.3 seconds, then every 0.2 seconds on the fake clock.
  // When the mouse is outside, a due repeat is skipped rather than delayed. In "back inside", the
  // mouse leaves before 0.3 and returns at 0.3, so the first repeat comes at 0.5. A press that
  // hits no element still takes the capture, because it starts a panel move.
  const RoutingCase cases[] = {
      {"hover", {move(20, 20)}, "hint A; 1=1", false},
      {"leave", {move(20, 20), move(5, 5)}, "hint A; 1=1; 1=0; leave 1; hint -", false},
      {"click fires on the release inside",
       {move(20, 20), press(20, 20), release(20, 20)},
       "hint A; 1=1; 1=2; 1=1; fire 1@0.0",
       false},
      {"a press without hovering first still presses",
       {press(20, 20), release(20, 20)},
       "hint A; 1=2; 1=1; fire 1@0.0",
       false},
      {"held outside, the button holds the mouse",
       {move(20, 20), press(20, 20), drag(5, 5), drag(150, 100)},
       "hint A; 1=1; 1=2; 1=0",
       true},
      {"leave and re-enter while held, release inside",
       {move(20, 20), press(20, 20), drag(5, 5), drag(20, 20), release(20, 20)},
       "hint A; 1=1; 1=2; 1=0; 1=2; 1=1; fire 1@0.0",
       false},
      {"release outside does not fire",
       {move(20, 20), press(20, 20), drag(5, 5), release(5, 5)},
       "hint A; 1=1; 1=2; 1=0; leave 1; hint -",
       false},
      {"re-entering after a release outside hovers without firing",
       {move(20, 20), press(20, 20), drag(5, 5), release(5, 5), move(20, 20)},
       "hint A; 1=1; 1=2; 1=0; leave 1; hint -; hint A; 1=1",
       false},
      {"from one element to the next", {move(20, 20), move(80, 20)}, "hint A; 1=1; 1=0; leave 1; hint B; 2=1", false},
      {"a selected element is never hot", {move(150, 20)}, "hint -", false},
      {"an element in a child window, at the window's offset",
       {move(115, 75), press(115, 75), release(115, 75)},
       "hint C; 4=1; 4=2; 4=1; fire 4@0.0",
       false},
      {"auto-repeat fires on the press, then at 0.3, 0.5 and 0.7 s",
       {move(80, 20), press(80, 20), tick(0.1), tick(0.1), tick(0.1), tick(0.1), tick(0.1), tick(0.1), tick(0.1),
        release(80, 20)},
       "hint B; 2=1; 2=2; fire 2@0.0; fire 2@0.3; fire 2@0.5; fire 2@0.7; 2=1",
       false},
      {"outside, the repeats stop but the capture stays",
       {move(80, 20), press(80, 20), tick(0.1), tick(0.1), tick(0.1), drag(5, 5), tick(0.1), tick(0.1),
        tick(0.1), tick(0.1)},
       "hint B; 2=1; 2=2; fire 2@0.0; fire 2@0.3; 2=0",
       true},
      {"back inside, they go on",
       {move(80, 20), press(80, 20), drag(5, 5), tick(0.1), tick(0.1), tick(0.1), drag(80, 20), tick(0.1),
        tick(0.1)},
       "hint B; 2=1; 2=2; fire 2@0.0; 2=0; 2=2; fire 2@0.5",
       true},
      {"a press on the panel picks nothing", {move(190, 115), press(190, 115)}, "hint -; hint -", true},
  };
  for (const RoutingCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh panel for each case means the log, the hot element and the capture all start empty.
    RoutingPanel fixture;
    fixture.run(test.steps);
    EXPECT_EQ(fixture.log.joined(), test.events);
    EXPECT_EQ(fixture.root.captured(), test.captured_after);
    EXPECT_EQ(fixture.capture.windows.mouse_captured, test.captured_after);
  }
}

// Pressing at panel point (190, 115) grabs screen point (490, 315). The drag to (200, 125) is
// screen (500, 325), which moves the panel to (310, 210). The drag to (230, 95), taken relative to
// (310, 210), is screen (540, 305), a further shift of (40, -20), which ends at (350, 190). A
// press that lands on element a never moves the panel.
TEST_F(RoutingTest, APressOnNoElementDragsThePanelAndOneOnAnElementNever) {
  run({move(190, 115), press(190, 115), drag(200, 125), drag(230, 95)});
  EXPECT_TRUE(root.panel_moving());
  // Each step is given relative to where the panel is at that moment: the
  // grabbed point stays under the cursor.
  EXPECT_EQ(root.panel_position().x, 350);
  EXPECT_EQ(root.panel_position().y, 190);
  run({release(150, 100)});
  EXPECT_FALSE(root.panel_moving());

  const gui::Point before = root.panel_position();
  run({move(20, 20), press(20, 20), drag(60, 60)});
  EXPECT_FALSE(root.panel_moving());
  EXPECT_EQ(root.panel_position().x, before.x);
  EXPECT_EQ(root.panel_position().y, before.y);
}

// The panel is clamped to the screen: at most (1000 - 200, 800 - 120) = (800, 680), and at least
// (0, 0).
TEST_F(RoutingTest, ThePanelStaysOnTheScreen) {
  run({move(190, 115), press(190, 115)});
  // Far past the bottom-right corner, then past the top-left one.
  root.mouse_message(platform::WM_MOUSEMOVE, platform::MK_LBUTTON, platform::make_point_lparam(5000, 5000));
  EXPECT_EQ(root.panel_position().x, 1000 - 200);
  EXPECT_EQ(root.panel_position().y, 800 - 120);
  root.mouse_message(platform::WM_MOUSEMOVE, platform::MK_LBUTTON, platform::make_point_lparam(-900, -900));
  EXPECT_EQ(root.panel_position().x, 0);
  EXPECT_EQ(root.panel_position().y, 0);
}

// Hiding the panel returns the hot element to state 0, sends it leave, releases the capture and
// leaves no dirty rectangles. While hidden, the later move and release add nothing to the log.
TEST_F(RoutingTest, HidingLetsGoOfTheHotElementAndTheMouse) {
  run({move(20, 20), press(20, 20)});
  ASSERT_EQ(gui::hot_element(), &a);
  log.events.clear();
  root.hide();
  EXPECT_EQ(log.joined(), "1=0; leave 1");
  EXPECT_EQ(gui::hot_element(), nullptr);
  EXPECT_FALSE(capture.windows.mouse_captured);
  EXPECT_TRUE(root.dirty_rects().empty());
  // Hidden, the root ignores the mouse.
  run({move(20, 20), release(20, 20)});
  EXPECT_EQ(log.joined(), "1=0; leave 1");
}

// A page whose button destroys the page, as a change of layout may.
class ClosingPage : public gui::GuiWindow {
 public:
  class Button : public gui::GuiElement {
   public:
    explicit Button(ClosingPage& page) : page_(page) {}
    // Resetting the owning pointer destroys the page, and this button with it, while the root is
    // still handling the release that fired it.
    void fire() override { page_.owner->reset(); }

   private:
    ClosingPage& page_;
  };
  // This must point at the unique_ptr that owns the page before the button fires.
  std::unique_ptr<ClosingPage>* owner = nullptr;
  Button button{*this};
};

// The page at (0, 60) puts its button at {0, 60, 50, 90} in the panel, so (10, 70) hits it. Once
// the page is destroyed, the root is back to its one child window, nothing is hot, and hovering
// over element a works again.
TEST_F(RoutingTest, AnElementDestroyedByItsOwnHandlerLeavesNothingBehind) {
  auto page = std::make_unique<ClosingPage>();
  page->owner = &page;
  page->rect = base::Rect{0, 60, 100, 120};
  page->button.rect = base::Rect{0, 0, 50, 30};
  page->add_element(&page->button);
  root.add_window(page.get());
  run({move(10, 70), press(10, 70), release(10, 70)});
  EXPECT_FALSE(page);
  EXPECT_EQ(gui::hot_element(), nullptr);
  EXPECT_EQ(root.children().size(), 1u);
  run({move(20, 20)});
  EXPECT_EQ(gui::hot_element(), &a);
}

// The temporary element is destroyed at the end of the block while it is hot. That clears the hot
// element and leaves no null entry in the root.
TEST_F(RoutingTest, DestroyingTheHotElementClearsIt) {
  {
    LoggedElement temporary(log);
    temporary.id = 9;
    temporary.rect = base::Rect{10, 40, 60, 55};
    root.add_element(&temporary);
    run({move(20, 45)});
    ASSERT_EQ(gui::hot_element(), &temporary);
  }
  EXPECT_EQ(gui::hot_element(), nullptr);
  EXPECT_FALSE(root.has_element(nullptr));
  run({move(20, 20)});
  EXPECT_EQ(gui::hot_element(), &a);
}

}  // namespace
