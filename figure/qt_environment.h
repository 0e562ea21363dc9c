// What a Qt program of tmet needs from its environment, set up once before
// the application object: the offscreen platform where there is no display,
// and none of the platform's start-up warnings that say nothing to a user
// (a missing XDG_RUNTIME_DIR on every run).
#pragma once

namespace tmet::figure {

// Drops the warnings about XDG_RUNTIME_DIR and the display connection that
// the offscreen fallback replaces; every other Qt message goes on to
// standard error as before.
void Quiet_qt_messages();

// Sets QT_QPA_PLATFORM=offscreen when neither DISPLAY nor WAYLAND_DISPLAY is
// set and the caller did not choose a platform.
void Use_offscreen_without_display();

// A QGuiApplication for painting figures (fonts need one), created once and
// kept for the life of the program when the program has none; offscreen
// without a display.
void Ensure_gui_application();

}  // namespace tmet::figure

