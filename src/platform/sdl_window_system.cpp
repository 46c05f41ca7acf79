/*
 * Implements the window system on SDL2, with extra X11 work where SDL falls short. It makes
 * windows of five shapes, turns SDL events into WM_ messages posted to a MessageQueue, and runs
 * timers, the cursor, key state and screen blanking through SDL. create_sdl_window_system sets SDL
 * up and builds an SdlWindowSystem, whose create_window returns SdlWindow objects; those that
 * carry an XWatch register with the system, so pump and wait also read that private X connection.
 * wait sleeps in poll on a wake pipe, SDL's X connection and each watch connection, and the pipe
 * is written by the queue's waker when another thread posts. A process-wide X error handler with a
 * small table of foreign window ids keeps a vanished parent window from ending the process and
 * turns its loss into a single WM_CLOSE.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/message_queue.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_window.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "platform/x11_output_window.h"

namespace platform {
namespace {

// True only while SDL runs on its X11 driver; child windows, visibility watching and native ids
// depend on it.
bool is_x11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

// Foreign windows (the parent of a child window) can vanish at any moment,
// taking our child window with them. The X errors that then come from
// drawing into it must not end the process: the error handler lets errors
// about these windows pass and remembers that one was lost.
constexpr std::size_t kMaxForeignIds = 16;
// Slots are atomics because the error handler may run on any thread that talks to X. A slot
// holding 0 is free, so window id 0 is never matched.
std::array<std::atomic<unsigned long>, kMaxForeignIds> g_foreign_ids{};
std::atomic<bool> g_foreign_window_lost{false};
XErrorHandler g_previous_error_handler = nullptr;

// Returning 0 without calling the previous handler swallows the error. An error is passed on only
// if it names no watched window and no foreign window has been lost so far.
int on_x_error(Display* display, XErrorEvent* error) {
  for (const auto& id : g_foreign_ids) {
    if (id.load() != 0 && id.load() == error->resourceid) {
      g_foreign_window_lost = true;
      return 0;
    }
  }
  // Once a foreign window is gone, the GL drawable on it fails in ways that
  // do not always name it.
  if (g_foreign_window_lost.load()) return 0;
  // Before any foreign window is lost, errors about other resources reach the handler that was
  // installed before this one, or are dropped if there was none.
  return g_previous_error_handler != nullptr ? g_previous_error_handler(display, error) : 0;
}

// The handler is installed once per process, on the first watched id, and the earlier handler is
// kept for chaining. The id goes into the first free slot; with all 16 slots taken it is not
// recorded, and errors about it then take the normal path. The same id may fill two slots.
void watch_foreign_id(unsigned long id) {
  static std::once_flag installed;
  std::call_once(installed, [] { g_previous_error_handler = XSetErrorHandler(on_x_error); });
  for (auto& slot : g_foreign_ids) {
    unsigned long empty = 0;
    if (slot.compare_exchange_strong(empty, id)) return;
  }
}

// Clears every slot that holds id, so an id watched twice is fully forgotten. Passing 0 changes
// nothing, because free slots already hold 0.
void forget_foreign_id(unsigned long id) {
  for (auto& slot : g_foreign_ids) {
    unsigned long expected = id;
    slot.compare_exchange_strong(expected, 0);
  }
}

// A connection of our own to the X server for what SDL does not watch: the
// size and the end of a foreign parent, and whether a desktop window is
// covered. For a child window it also makes the X11 window SDL draws into,
// inside the parent; making our own child keeps the parent's attributes
// (visual, event mask) untouched.
class XWatch {
 public:
  // What one read() found: any field may be set in the same batch, and an unset optional means
  // nothing of that kind arrived.
  struct Events {
    bool parent_gone = false;
    std::optional<std::pair<int, int>> parent_size;
    std::optional<bool> covered;
  };

  // The child is destroyed and XSync waits for the server while both ids are still watched, so
  // errors caused by a parent that is already gone are swallowed. The display is closed last.
  ~XWatch() {
    if (display_ == nullptr) return;
    if (child_ != 0) XDestroyWindow(display_, child_);
    XSync(display_, False);
    forget_foreign_id(child_);
    forget_foreign_id(parent_);
    XCloseDisplay(display_);
  }

  // Each XWatch opens its own connection, so its event masks and queue are separate from SDL's. On
  // failure error is set and display_ stays null.
  bool open(std::string* error) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) *error = "cannot open the X display";
    return display_ != nullptr;
  }

  // The parent id is watched before the first request that names it, so a parent that does not
  // exist produces a swallowed error, not a fatal one.
  bool create_child(uint64_t parent, const base::Rect& rect, std::string* error) {
    if (!open(error)) return false;
    // Window 0 stands for the root window (a saver drawing on the whole screen).
    if (parent == 0) parent = DefaultRootWindow(display_);
    // parent_ is the window whose DestroyNotify and ConfigureNotify read() looks for.
    parent_ = static_cast<::Window>(parent);
    watch_foreign_id(parent_);
    // Asked for before the size is read, so no change in between is missed.
    XSelectInput(display_, parent_, StructureNotifyMask);
    // A failed lookup has also gone through on_x_error and set the lost flag; it is cleared so
    // that pump does not post a close for a window that was never made.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, parent_, &attributes) == 0) {
      *error = "the parent window does not exist";
      g_foreign_window_lost = false;
      return false;
    }
    // The child follows the parent's size when the rect is empty or covers the whole parent from
    // its origin. Example: for a 1920x1080 parent, rect {0,0,1920,1080} or {0,0,0,0} follows,
    // while {10,10,210,210} keeps a fixed 200x200 child.
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    follow_parent_ = width <= 0 || height <= 0 || (rect.left == 0 && rect.top == 0 && width == attributes.width &&
                                                   height == attributes.height);
    if (width <= 0 || height <= 0) {
      width = attributes.width;
      height = attributes.height;
    }
    // Both sizes are at least 1, since X cannot make a window with a zero dimension.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // A plain window with no border and zero pixel values; SDL later takes it over to draw into
    // with GL.
    child_ = XCreateSimpleWindow(display_, parent_, rect.left, rect.top, static_cast<unsigned>(width_),
                                 static_cast<unsigned>(height_), 0, 0, 0);
    // The child is watched as well, because it is destroyed along with its parent and drawing into
    // it would then raise errors.
    watch_foreign_id(child_);
    XMapWindow(display_, child_);
    // XSync makes any error from the calls above arrive now, so the lost flag read on the next
    // line is current.
    XSync(display_, False);
    return child_ != 0 && !g_foreign_window_lost.load();
  }

  // Only VisibilityChangeMask is selected, so read() sees covered and uncovered changes for this
  // window and nothing else.
  bool watch_visibility(uint64_t window, std::string* error) {
    if (!open(error)) return false;
    XSelectInput(display_, static_cast<::Window>(window), VisibilityChangeMask);
    XFlush(display_);
    return true;
  }

  uint64_t child() const { return child_; }
  // The file descriptor of this connection, which wait() polls alongside SDL's own.
  int connection() const { return ConnectionNumber(display_); }
  // XPending also reads whatever has already arrived on the socket, so wait() can return early
  // without sleeping.
  bool pending() { return XPending(display_) > 0; }
  void flush() { XFlush(display_); }

  // Drains every queued event in a single call. Several resizes collapse into the last size that
  // differed, and of several visibility changes only the last is kept.
  Events read() {
    Events events;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == parent_) {
        events.parent_gone = true;
      } else if (event.type == ConfigureNotify && event.xconfigure.window == parent_ && follow_parent_) {
        const int width = std::max(event.xconfigure.width, 1);
        const int height = std::max(event.xconfigure.height, 1);
        if (width != width_ || height != height_) {
          width_ = width;
          height_ = height;
          // The child is resized here on the watch connection; the caller then tells SDL through
          // SDL_SetWindowSize.
          XResizeWindow(display_, child_, static_cast<unsigned>(width), static_cast<unsigned>(height));
          XFlush(display_);
          events.parent_size = std::make_pair(width, height);
        }
      } else if (event.type == VisibilityNotify) {
        // Only fully obscured counts as covered; a partly covered window reports false.
        events.covered = event.xvisibility.state == VisibilityFullyObscured;
      }
    }
    return events;
  }

 private:
  // Null until open() succeeds; the destructor then does nothing, and the other members must not
  // be used.
  Display* display_ = nullptr;
  ::Window parent_ = 0;
  ::Window child_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool follow_parent_ = false;
};

// Makes a window a desktop-type window below all others, on every
// workspace, out of the task bar and the pager, that the window manager
// never gives the focus. Set before it is first shown.
void make_desktop_window(SDL_Window* window) {
  // Leaves the window untouched when SDL cannot give its X11 ids, for instance on another video
  // driver.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  ::Window xwindow = info.info.x11.window;
  // Atoms are looked up by name with creation allowed, so each call returns an id even when no
  // client has used the name yet.
  auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
  Atom type = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
  XChangeProperty(display, xwindow, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  // All four states replace the list at once; this works only because the window is not yet
  // mapped, when the window manager reads the property as set.
  Atom states[] = {atom("_NET_WM_STATE_BELOW"), atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER"),
                   atom("_NET_WM_STATE_STICKY")};
  XChangeProperty(display, xwindow, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(states), 4);
  long all_desktops = 0xFFFFFFFF;
  XChangeProperty(display, xwindow, atom("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&all_desktops), 1);
  // The input hint set to False asks the window manager not to hand this window the keyboard
  // focus.
  if (XWMHints* hints = XAllocWMHints()) {
    hints->flags = InputHint;
    hints->input = False;
    XSetWMHints(display, xwindow, hints);
    XFree(hints);
  }
  // Closing it is still allowed; being offered the focus is not.
  Atom protocols[] = {atom("WM_DELETE_WINDOW")};
  // Only WM_DELETE_WINDOW is listed; leaving out WM_TAKE_FOCUS is how focus offers are refused.
  XSetWMProtocols(display, xwindow, protocols, 1);
  XFlush(display);
}

class SdlWindowSystem;

// Wraps one SDL window together with its optional XWatch and the parent id it was made for. It
// registers with the system for as long as it has a watch.
class SdlWindow final : public Window {
 public:
  SdlWindow(SdlWindowSystem& system, SDL_Window* window, std::unique_ptr<XWatch> watch, uint64_t parent);
  ~SdlWindow() override;

  SDL_Window* sdl() const { return window_; }
  XWatch* watch() const { return watch_.get(); }

  void show() override { SDL_ShowWindow(window_); }
  void hide() override { SDL_HideWindow(window_); }
  void minimize() override { SDL_MinimizeWindow(window_); }
  void restore() override { SDL_RestoreWindow(window_); }
  bool minimized() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
  bool visible() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

  void move_to(int x, int y) override { SDL_SetWindowPosition(window_, x, y); }
  void resize_client(int width, int height) override { SDL_SetWindowSize(window_, width, height); }

  // Grows the client area by the frame sizes from frame_extents. Example: a window at 100,50 of
  // 800x600 with a top border of 30 and 2 on the other sides gives {98,20,902,652}.
  base::Rect window_rect() const override {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    base::Rect frame = frame_extents();
    return base::Rect{x - frame.left, y - frame.top, x + w + frame.right, y + h + frame.bottom};
  }

  base::Rect client_rect() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return base::Rect{0, 0, w, h};
  }

  // The Rect holds border thicknesses, not coordinates. When SDL cannot report borders (no window
  // manager, or another driver), all four are 0.
  base::Rect frame_extents() const override {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return base::Rect{};
    return base::Rect{left, top, right, bottom};
  }

  void set_fullscreen(bool on) override {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  bool fullscreen() const override {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  void set_topmost(bool on) override { SDL_SetWindowAlwaysOnTop(window_, on ? SDL_TRUE : SDL_FALSE); }
  void set_min_size(int width, int height) override { SDL_SetWindowMinimumSize(window_, width, height); }
  void set_title(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }
  std::string title() const override { return SDL_GetWindowTitle(window_); }
  void raise() override { SDL_RaiseWindow(window_); }
  // SDL offers only raising, so lowering goes straight to X11. Nothing happens when the window is
  // not on X11.
  void lower() override {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      XLowerWindow(info.info.x11.display, info.info.x11.window);
      XFlush(info.info.x11.display);
    }
  }
  void focus() override { SDL_SetWindowInputFocus(window_); }

  // Returns 0 on drivers other than X11; callers cannot tell this apart from a window that has no
  // id.
  uint64_t native_id() const override {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      return static_cast<uint64_t>(info.info.x11.window);
    }
    return 0;
  }
  // The parent id as given in the WindowDesc, which may be 0 even though create_child then used
  // the root window.
  uint64_t parent_id() const override { return parent_; }

 private:
  SdlWindowSystem& system_;
  SDL_Window* window_;
  std::unique_ptr<XWatch> watch_;
  uint64_t parent_;
};

// Builds the MK_ flag set for wparam from SDL's button mask and the current Shift and Ctrl
// modifier state; Alt is not included.
uint64_t mouse_key_state(Uint32 buttons) {
  uint64_t state = 0;
  if (buttons & SDL_BUTTON_LMASK) state |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) state |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) state |= MK_MBUTTON;
  SDL_Keymod mods = SDL_GetModState();
  if (mods & KMOD_SHIFT) state |= MK_SHIFT;
  if (mods & KMOD_CTRL) state |= MK_CONTROL;
  return state;
}

// Owns SDL's video and timer subsystems from construction until destruction, and is the only place
// SDL events are read and turned into messages.
class SdlWindowSystem final : public WindowSystem {
 public:
  explicit SdlWindowSystem(MessageQueue& queue) : queue_(queue) {
    // on_timer is static and runs on SDL's timer thread, so the queue it posts to is kept in a
    // static atomic and not reached through this.
    timer_queue_.store(&queue);
    // A post from another thread (timers, other instances) writes a byte to
    // this pipe; wait() sleeps on it and on the X connection together.
    if (pipe2(wake_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe_[0] = wake_pipe_[1] = -1;
    // The waker captures only the descriptor, not this, and does nothing when the pipe could not
    // be made. The non-blocking pipe means a full pipe never stalls a posting thread.
    int writer = wake_pipe_[1];
    queue_.set_waker([writer] {
      if (writer < 0) return;
      char byte = 1;
      ssize_t ignored = write(writer, &byte, 1);
      (void)ignored;
    });
  }

  // The order matters. The waker is dropped first so nobody writes to a closed pipe, and timers
  // are removed before the static queue pointer is cleared, so a late callback finds null and
  // posts nothing.
  ~SdlWindowSystem() override {
    queue_.set_waker(nullptr);
    {
      std::lock_guard lock(timer_mutex_);
      for (auto& [id, timer] : timers_) SDL_RemoveTimer(timer.sdl_id);
      timers_.clear();
    }
    timer_queue_.store(nullptr);
    if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
    for (int fd : wake_pipe_) {
      if (fd >= 0) close(fd);
    }
    // Screen blanking is turned back on only if this object turned it off.
    if (inhibited_) SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
  }

  // Every path sets error when nullptr is returned; a null error pointer is replaced by a local
  // string.
  std::unique_ptr<Window> create_window(const WindowDesc& desc, std::string* error) override {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    Uint32 flags = SDL_WINDOW_OPENGL | (desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* window = nullptr;
    std::unique_ptr<XWatch> watch;
    switch (desc.shape) {
      case WindowShape::Popup: {
        // Popup windows ignore desc.rect and cover the primary screen, without borders.
        base::Rect screen = primary_screen();
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
        window = SDL_CreateWindow(desc.title.c_str(), screen.left, screen.top, screen.right - screen.left,
                                  screen.bottom - screen.top, flags);
        break;
      }
      case WindowShape::Framed: {
        flags |= SDL_WINDOW_RESIZABLE;
        base::Rect rect = desc.rect;
        if (desc.fullscreen) {
          // Made at the screen's size too, so it covers the screen even where
          // no window manager handles the full-screen request.
          flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
          rect = primary_screen();
        }
        window =
            SDL_CreateWindow(desc.title.c_str(), rect.left, rect.top, rect.width(), rect.height(), flags);
        break;
      }
      // Output windows are recorded by SDL window id, so their events are dropped in translate and
      // taking the focus is undone in focus_went_to_output_window.
      case WindowShape::Output: {
        const base::Rect& rect = desc.rect;
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP |
                 SDL_WINDOW_SKIP_TASKBAR;
        // Made hidden, so that the window manager meets it already without
        // input; shown when it is wanted.
        flags = (flags & ~static_cast<Uint32>(SDL_WINDOW_SHOWN)) | SDL_WINDOW_HIDDEN;
        window = SDL_CreateWindow(desc.title.c_str(), rect.left, rect.top, rect.width(), rect.height(), flags);
        if (window != nullptr) {
          // make_x11_output_window runs while the window is still hidden, before the window
          // manager has seen it.
          make_x11_output_window(window, rect.width(), rect.height());
          output_windows_.insert(SDL_GetWindowID(window));
          if (desc.visible) SDL_ShowWindow(window);
        }
        break;
      }
      case WindowShape::Child: {
        if (!is_x11()) {
          *error = "a window inside another program's window needs an X11 display";
          return nullptr;
        }
        watch = std::make_unique<XWatch>();
        if (!watch->create_child(desc.parent, desc.rect, error)) return nullptr;
        // The hint is set before SDL_CreateWindowFrom so SDL sets the foreign window up for
        // OpenGL.
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
        // When this fails, the watch goes out of scope and its destructor removes the X child
        // again.
        window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(watch->child())));
        if (window != nullptr) SDL_SetWindowTitle(window, desc.title.c_str());
        break;
      }
      case WindowShape::Desktop: {
        const base::Rect& rect = desc.rect;
        // Made hidden no matter what desc.visible says, because make_desktop_window must set its
        // properties before the window is first shown.
        window = SDL_CreateWindow(desc.title.c_str(), rect.left, rect.top, rect.width(), rect.height(),
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (window == nullptr) break;
        make_desktop_window(window);
        if (is_x11()) {
          SDL_SysWMinfo info;
          SDL_VERSION(&info.version);
          watch = std::make_unique<XWatch>();
          // A desktop window whose visibility cannot be watched is still returned; it simply never
          // reports MSG_WINDOW_COVERED.
          if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
              !watch->watch_visibility(static_cast<uint64_t>(info.info.x11.window), error)) {
            watch.reset();
          }
        }
        if (desc.visible) SDL_ShowWindow(window);
        break;
      }
    }
    if (window == nullptr) {
      *error = SDL_GetError();
      return nullptr;
    }
    // Only the first X11 window's display is kept; it is SDL's connection, which is shared by
    // every window SDL makes.
    remember_x_display(window);
    // Minimum sizes apply only to Popup and Framed windows; a value of 0 on one axis is passed
    // through to SDL.
    if ((desc.shape == WindowShape::Popup || desc.shape == WindowShape::Framed) &&
        (desc.min_width > 0 || desc.min_height > 0)) {
      SDL_SetWindowMinimumSize(window, desc.min_width, desc.min_height);
    }
    return std::make_unique<SdlWindow>(*this, window, std::move(watch), desc.parent);
  }

  // Opens and closes a connection on each call; returns 0 off X11 or when no display can be
  // opened.
  uint64_t root_window() override {
    if (!is_x11()) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    uint64_t root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
  }

  void add_watched(SdlWindow* window) { watched_.push_back(window); }
  void remove_watched(SdlWindow* window) { std::erase(watched_, window); }

  // For each display, the bounds become a Rect of edges. When SDL lists no modes, the desktop mode
  // is used as the only one, so modes is never empty.
  std::vector<DisplayInfo> displays() override {
    std::vector<DisplayInfo> list;
    int count = SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
      DisplayInfo info;
      const char* name = SDL_GetDisplayName(index);
      info.name = name != nullptr ? name : "";
      SDL_Rect bounds{};
      SDL_GetDisplayBounds(index, &bounds);
      info.rect = base::Rect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
      SDL_DisplayMode mode{};
      if (SDL_GetDesktopDisplayMode(index, &mode) == 0) info.desktop_mode = to_mode(mode);
      int modes = SDL_GetNumDisplayModes(index);
      for (int m = 0; m < modes; ++m) {
        if (SDL_GetDisplayMode(index, m, &mode) == 0) info.modes.push_back(to_mode(mode));
      }
      if (info.modes.empty()) info.modes.push_back(info.desktop_mode);
      list.push_back(std::move(info));
    }
    return list;
  }

  // Id 0 stands for the root window, as in create_child. The result is the window's size at origin
  // 0,0; nullopt means off X11, no display, or no such window.
  std::optional<base::Rect> foreign_client_rect(uint64_t native_id) override {
    if (!is_x11()) return std::nullopt;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    if (native_id == 0) native_id = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    std::optional<base::Rect> result;
    if (XGetWindowAttributes(display, static_cast<::Window>(native_id), &attributes) != 0) {
      result = base::Rect{0, 0, attributes.width, attributes.height};
    }
    XCloseDisplay(display);
    return result;
  }

  // SDL events go first, then watch events; a window lost through the error handler adds one
  // WM_CLOSE, and only the first time across pump and read_watch.
  void pump() override {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) translate(event);
    for (SdlWindow* window : watched_) read_watch(*window);
    if (g_foreign_window_lost.load() && !foreign_loss_posted_) {
      foreign_loss_posted_ = true;
      post(WM_CLOSE, 0, 0);
    }
  }

  // Returns at once if SDL events, queued messages or watch events are already waiting. In the
  // queued-messages case the pipe is drained, so its bytes cannot wake the next wait without
  // cause.
  void wait(int timeout_ms) override {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    if (queue_.size() > 0) {
      drain_wake_pipe();
      return;
    }
    for (SdlWindow* window : watched_) {
      if (window->watch()->pending()) return;
    }
    std::vector<pollfd>& fds = poll_fds_;
    fds.clear();
    if (wake_pipe_[0] >= 0) fds.push_back({wake_pipe_[0], POLLIN, 0});
    if (x_display_ != nullptr) {
      // Pending requests are flushed before sleeping, since a reply that is never asked for would
      // never wake the poll.
      XFlush(x_display_);
      fds.push_back({ConnectionNumber(x_display_), POLLIN, 0});
    }
    for (SdlWindow* window : watched_) {
      window->watch()->flush();
      fds.push_back({window->watch()->connection(), POLLIN, 0});
    }
    const int count = static_cast<int>(fds.size());
    // With nothing to poll, SDL's own wait is used, never longer than 10 ms; example: a timeout of
    // -1 or 50 both become 10.
    if (count == 0) {
      SDL_WaitEventTimeout(nullptr, timeout_ms < 0 ? 10 : std::min(timeout_ms, 10));
      return;
    }
    // Example: with no X display, a timeout of -1 becomes 10 ms, and 5 stays 5.
    if (x_display_ == nullptr && (timeout_ms < 0 || timeout_ms > 10)) {
      // Without an X connection (offscreen rendering) SDL's own events still
      // need looking at now and then.
      timeout_ms = 10;
    }
    // The poll result is ignored; the caller's next pump finds whatever arrived, and a timeout
    // simply returns.
    poll(fds.data(), static_cast<nfds_t>(count), timeout_ms);
    drain_wake_pipe();
  }

  // Starting an id that is already running replaces its timer. The interval is at least 1 ms, so 0
  // or a negative value fires every millisecond.
  void start_timer(uint32_t id, int interval_ms) override {
    std::lock_guard lock(timer_mutex_);
    auto found = timers_.find(id);
    if (found != timers_.end()) {
      SDL_RemoveTimer(found->second.sdl_id);
      timers_.erase(found);
    }
    // The map entry is made before SDL_AddTimer, and the mutex is held, so stop_timer cannot miss
    // a timer that is being started.
    auto& timer = timers_[id];
    timer.interval = static_cast<Uint32>(std::max(interval_ms, 1));
    timer.sdl_id = SDL_AddTimer(timer.interval, &SdlWindowSystem::on_timer,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  }

  // Unknown ids are ignored. A callback already running may still post one more WM_TIMER after
  // this returns.
  void stop_timer(uint32_t id) override {
    std::lock_guard lock(timer_mutex_);
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    SDL_RemoveTimer(found->second.sdl_id);
    timers_.erase(found);
  }

  void show_cursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  void set_cursor_image(const CursorImage* image) override {
    SDL_Cursor* next = nullptr;
    if (image != nullptr) {
      // The surface wraps the caller's pixels with no copy, as kSize by kSize ARGB at 4 bytes per
      // pixel; the pixels only need to live until SDL_CreateColorCursor returns.
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint32_t*>(image->pixels), CursorImage::kSize, CursorImage::kSize, 32,
          CursorImage::kSize * 4, SDL_PIXELFORMAT_ARGB8888);
      if (surface != nullptr) {
        next = SDL_CreateColorCursor(surface, image->hot_x, image->hot_y);
        SDL_FreeSurface(surface);
      }
    }
    // The new cursor is set before the old one is freed, so the active cursor is never freed while
    // in use. A null image or a failure falls back to the default cursor and leaves cursor_ null.
    SDL_SetCursor(next != nullptr ? next : SDL_GetDefaultCursor());
    if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
    cursor_ = next;
  }

  void warp_cursor(Window& window, int x, int y) override {
    if (SDL_Window* sdl = sdl_window_of(window)) SDL_WarpMouseInWindow(sdl, x, y);
  }

  void confine_cursor(Window& window, bool confine) override {
    if (SDL_Window* sdl = sdl_window_of(window)) {
      SDL_SetWindowMouseGrab(sdl, confine ? SDL_TRUE : SDL_FALSE);
    }
  }

  void capture_mouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

  // Control, Shift and Alt are read from the modifier state, so either left or right key counts.
  // Other keys go from virtual key to SDL keycode to scancode and are bounds-checked against the
  // state array.
  bool key_down(uint32_t vk) override {
    SDL_Keymod mods = SDL_GetModState();
    if (vk == VK_CONTROL) return (mods & KMOD_CTRL) != 0;
    if (vk == VK_SHIFT) return (mods & KMOD_SHIFT) != 0;
    if (vk == VK_MENU) return (mods & KMOD_ALT) != 0;
    SDL_Keycode key = sdl_key_of(vk);
    if (key == SDLK_UNKNOWN) return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    SDL_Scancode code = SDL_GetScancodeFromKey(key);
    return code > 0 && code < count && state[code] != 0;
  }

  // The setting is remembered so the destructor can undo it.
  void inhibit_screen_blanking(bool inhibit) override {
    inhibited_ = inhibit;
    if (inhibit) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  }

 private:
  // interval is kept in ms as given to SDL; sdl_id is needed to remove the timer.
  struct Timer {
    Uint32 interval = 0;
    SDL_TimerID sdl_id = 0;
  };

  // Runs on SDL's timer thread: it may only post. The parameter is the timer
  // id itself, so a callback that races with stop_timer touches no freed data.
  static Uint32 on_timer(Uint32 interval, void* param) {
    // post_once is called with the timer id as wparam.
    if (MessageQueue* queue = timer_queue_.load()) {
      queue->post_once(Message{WM_TIMER, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(param)), 0, 0});
    }
    // Returning the same interval makes SDL run the timer again; it stops only through
    // SDL_RemoveTimer.
    return interval;
  }
  static inline std::atomic<MessageQueue*> timer_queue_{nullptr};

  // Formats SDL reports as 24 bits per pixel are listed as 32.
  static DisplayMode to_mode(const SDL_DisplayMode& mode) {
    return DisplayMode{
        mode.w, mode.h, mode.refresh_rate,
        static_cast<int>(SDL_BITSPERPIXEL(mode.format) == 24 ? 32 : SDL_BITSPERPIXEL(mode.format))};
  }

  // Every message goes to the queue with a last field of 0.
  void post(uint32_t id, uint64_t wparam, int64_t lparam) { queue_.post(Message{id, wparam, lparam, 0}); }

  // Output windows only show the picture: what happens to them is no input
  // of the program. SDL numbers its windows without reusing a number.
  bool from_output_window(const SDL_Event& event) const {
    // Only window, mouse and key events carry a window id here; any other event type is never
    // treated as coming from an output window.
    Uint32 id = 0;
    switch (event.type) {
      case SDL_WINDOWEVENT: id = event.window.windowID; break;
      case SDL_MOUSEMOTION: id = event.motion.windowID; break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: id = event.button.windowID; break;
      case SDL_MOUSEWHEEL: id = event.wheel.windowID; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: id = event.key.windowID; break;
      default: return false;
    }
    return id != 0 && output_windows_.count(id) != 0;
  }

  void translate(const SDL_Event& event) {
    if (from_output_window(event)) return;
    switch (event.type) {
      case SDL_QUIT:
        // SIGTERM and SIGINT arrive here too: close the window the normal way.
        post(WM_CLOSE, 0, 0);
        break;
      case SDL_WINDOWEVENT:
        translate_window_event(event.window);
        break;
      case SDL_DISPLAYEVENT:
        post(WM_DISPLAYCHANGE, 0, 0);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Keys without a virtual key mapping give 0 and are dropped.
        uint32_t vk = virtual_key_of(event.key.keysym.sym);
        if (vk == 0) break;
        bool down = event.type == SDL_KEYDOWN;
        // Alt held turns a key into the SYS variant, except the Alt key itself, which stays a
        // plain key message.
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 && vk != VK_MENU;
        uint32_t id = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // lparam carries a count of 1, bit 30 for a repeat or a release, and bit 31 for a release.
        // Example: a release of a key gives 1 | 1<<30 | 1<<31.
        int64_t flags = 1;
        if (event.key.repeat != 0) flags |= int64_t{1} << 30;
        if (!down) flags |= (int64_t{1} << 30) | (int64_t{1} << 31);
        post(id, vk, flags);
        break;
      }
      case SDL_MOUSEMOTION:
        post(WM_MOUSEMOVE, mouse_key_state(event.motion.state),
             make_point_lparam(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t id = 0;
        // Even click counts count as double clicks. Example: clicks 2 or 4 give WM_LBUTTONDBLCLK,
        // and clicks 1 or 3 give WM_LBUTTONDOWN.
        if (event.button.button == SDL_BUTTON_LEFT) {
          id = down ? (event.button.clicks >= 2 && event.button.clicks % 2 == 0 ? WM_LBUTTONDBLCLK
                                                                                : WM_LBUTTONDOWN)
                    : WM_LBUTTONUP;
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
          id = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        } else if (event.button.button == SDL_BUTTON_MIDDLE) {
          id = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        }
        // Other buttons, such as the extra side buttons, post nothing.
        if (id != 0) {
          post(id, mouse_key_state(SDL_GetMouseState(nullptr, nullptr)),
               make_point_lparam(event.button.x, event.button.y));
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        // Unlike the other mouse messages, the point is the global screen position, not a position
        // inside the window.
        SDL_GetGlobalMouseState(&x, &y);
        // Example: one notch up gives delta 120, or -120 when flipped. It is stored as 16 bits in
        // the high word of wparam, so -120 becomes 0xFF88 there, with the MK_ flags in the low
        // bits.
        int delta = event.wheel.y * 120;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        uint64_t wparam = (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16) |
                          mouse_key_state(SDL_GetMouseState(nullptr, nullptr));
        post(WM_MOUSEWHEEL, wparam, make_point_lparam(x, y));
        break;
      }
      default:
        break;  // the wake-up event and everything we do not use
    }
  }

  void translate_window_event(const SDL_WindowEvent& event) {
    auto size_lparam = [&] { return make_point_lparam(event.data1, event.data2); };
    switch (event.event) {
      // Any size change, including one made by the program, reports the new size straight away.
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        post(WM_SIZE, SIZE_RESTORED, size_lparam());
        break;
      case SDL_WINDOWEVENT_RESIZED:
        // Only a change made from outside (the user or the window manager)
        // comes here; it is a whole move-size operation.
        post(WM_ENTERSIZEMOVE, 0, 0);
        post(WM_SIZE, SIZE_RESTORED, size_lparam());
        post(WM_EXITSIZEMOVE, 0, 0);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        post(WM_SIZE, SIZE_MINIMIZED, 0);
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
        post(WM_SIZE, SIZE_MAXIMIZED, 0);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        post(WM_SIZE, SIZE_RESTORED, 0);
        break;
      // Gaining the focus always posts both activation messages. Losing it posts three, unless the
      // focus only moved to an output window.
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        post(WM_ACTIVATE, 1, 0);
        post(WM_ACTIVATEAPP, 1, 0);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (focus_went_to_output_window(event.windowID)) break;
        post(WM_ACTIVATE, 0, 0);
        post(WM_ACTIVATEAPP, 0, 0);
        post(WM_KILLFOCUS, 0, 0);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        post(WM_CLOSE, 0, 0);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        post(WM_PAINT, 0, 0);
        break;
      default:
        break;
    }
  }

  // Without a window manager, SDL gives every window it shows the focus. An
  // output window never keeps it: it goes back to the window that lost it,
  // and the program was never left.
  bool focus_went_to_output_window(Uint32 lost_id) {
    // SDL already reports the output window as focused, so the focus is handed back to the window
    // that lost it, and no deactivation is posted.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (focus == nullptr || output_windows_.count(SDL_GetWindowID(focus)) == 0) return false;
    if (SDL_Window* lost = SDL_GetWindowFromID(lost_id)) SDL_SetWindowInputFocus(lost);
    return true;
  }

  // The pipe is non-blocking, so the loop ends when read returns -1 once the pipe is empty; the
  // bytes themselves carry no meaning.
  void drain_wake_pipe() {
    char buffer[64];
    while (wake_pipe_[0] >= 0 && read(wake_pipe_[0], buffer, sizeof buffer) > 0) {
    }
  }

  // The display is remembered only when a window is created, so wait() polls SDL's X connection
  // only after the first X11 window exists.
  void remember_x_display(SDL_Window* window) {
    if (x_display_ != nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      x_display_ = info.info.x11.display;
    }
  }

  // Called from pump for each registered window; all of them have a watch, because only those
  // register.
  void read_watch(SdlWindow& window) {
    XWatch::Events events = window.watch()->read();
    if (events.parent_size) {
      // The child already has the parent's size; SDL learns it here, and
      // the program sees a finished resize.
      SDL_SetWindowSize(window.sdl(), events.parent_size->first, events.parent_size->second);
      post(WM_ENTERSIZEMOVE, 0, 0);
      post(WM_SIZE, SIZE_RESTORED, make_point_lparam(events.parent_size->first, events.parent_size->second));
      post(WM_EXITSIZEMOVE, 0, 0);
    }
    // Posted on every visibility change read, with 1 for fully covered and 0 otherwise.
    if (events.covered) post(MSG_WINDOW_COVERED, *events.covered ? 1 : 0, 0);
    // foreign_loss_posted_ is shared with pump, so a parent's destruction and an X error together
    // still give one WM_CLOSE, and no more for the rest of this object's life.
    if (events.parent_gone && !foreign_loss_posted_) {
      foreign_loss_posted_ = true;
      post(WM_CLOSE, 0, 0);
    }
  }

  MessageQueue& queue_;
  // Windows that have an XWatch, added and removed by the SdlWindow constructor and destructor;
  // the pointers are not owned.
  std::vector<SdlWindow*> watched_;
  std::vector<pollfd> poll_fds_;
  bool foreign_loss_posted_ = false;
  int wake_pipe_[2] = {-1, -1};
  Display* x_display_ = nullptr;
  std::mutex timer_mutex_;
  std::map<uint32_t, Timer> timers_;
  SDL_Cursor* cursor_ = nullptr;
  bool inhibited_ = false;
  // SDL window ids of Output windows. Ids are added but never removed, which holds only because
  // SDL does not reuse an id.
  std::set<Uint32> output_windows_;
};

// Registration follows from having a watch, so pump and wait never see a window without one.
SdlWindow::SdlWindow(SdlWindowSystem& system, SDL_Window* window, std::unique_ptr<XWatch> watch, uint64_t parent)
    : system_(system), window_(window), watch_(std::move(watch)), parent_(parent) {
  if (watch_) system_.add_watched(this);
}

// The window leaves watched_ before anything is destroyed. The SDL window goes next, and the X
// child is destroyed last, after SDL has let go of it.
SdlWindow::~SdlWindow() {
  if (watch_) system_.remove_watched(this);
  SDL_DestroyWindow(window_);
  watch_.reset();
}

}  // namespace

// Returns null for windows that were not made by this window system.
SDL_Window* sdl_window_of(Window& window) {
  auto* sdl = dynamic_cast<SdlWindow*>(&window);
  return sdl != nullptr ? sdl->sdl() : nullptr;
}

// Sets the variable for the whole process, replacing any earlier value.
void set_window_class(const std::string& name) { SDL_setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 1); }

// Chooses the offscreen driver when no display is named, starts SDL, and sets the GL attributes
// that later windows and contexts are made with.
std::unique_ptr<WindowSystem> create_sdl_window_system(MessageQueue& queue, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  // No environment means no display: fall back to rendering without one.
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && SDL_getenv("DISPLAY") == nullptr &&
      SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  // Closing the last window would otherwise make SDL send a quit event, which translate turns into
  // WM_CLOSE.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Keep the desktop's own screen saver policy unless we ask otherwise.
  SDL_EnableScreenSaver();
  // These attributes must be set before any GL window exists: a 3.3 core context, double buffered,
  // with 24 depth bits and 8 stencil bits.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  return std::make_unique<SdlWindowSystem>(queue);
}

}  // namespace platform
