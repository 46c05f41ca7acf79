#pragma once
// Internal to the platform layer: what an output window on another monitor
// needs from X11 beyond what SDL offers.
#include <SDL2/SDL.h>

namespace platform {

// Keeps an SDL window on X11 out of the user's way while it shows the
// aquarium on a further monitor: the window manager never gives it the input
// focus (the main window keeps it, and with it the keyboard), and the pointer
// shows no cursor over it. SDL sets the cursor of its windows itself whenever
// the pointer enters one, so an input-only child with an invisible cursor
// covers the window; the child selects no events, so they still reach SDL.
// Call before the window is first shown. Does nothing on other drivers.
void make_x11_output_window(SDL_Window* window, int width, int height);

}  // namespace platform
