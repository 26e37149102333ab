// The shut-down the run loop performs after its last frame, in this order: the application's
// termination hook, the autorelease pool, the director (reset, its view ended and detached, the
// director released), the run loop's own view reference (which closes the window and GLFW), the
// store platform, and last the platform singletons, the last registered first.
#pragma once

namespace cocos2d {

class Application;
class GLView;

// `app` and `view` may be null; `view` is the reference the run loop holds, released here.
void runShutdownSequence(Application* app, GLView* view);

} // namespace cocos2d
