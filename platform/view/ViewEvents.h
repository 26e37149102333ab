// Names of the custom engine events that the desktop view raises and the launch listens to.
#pragma once

namespace cocos2d {

// The window's client size changed (no user data).
inline constexpr const char* EVENT_GLVIEW_WINDOW_RESIZED = "glview_window_resized";
inline constexpr const char* EVENT_GLVIEW_WINDOW_FOCUSED = "glview_window_focused";
inline constexpr const char* EVENT_GLVIEW_WINDOW_UNFOCUSED = "glview_window_unfocused";
// The window's close button was used; the application's background handler runs right after.
inline constexpr const char* EVENT_GLVIEW_WINDOW_CLOSING = "glview_window_closing";
// One typed character; the user data points to a std::string holding it in UTF-8.
inline constexpr const char* EVENT_CHARACTER_INPUT = "character_input";
inline constexpr const char* EVENT_COME_TO_BACKGROUND = "event_come_to_background";
inline constexpr const char* EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";
// The primary display's resolution changed; the user data points to two floats, width and height.
inline constexpr const char* EVENT_PRIMARY_DISPLAY_RESOLUTION_CHANGED = "primary_display_resolution_changed";

} // namespace cocos2d
