// One include for the engine's core runtime: values, math, the node tree, the director, the
// scheduler, actions, events, the renderer's command queue and the property-list helpers.
// Rendering classes (sprites, layers with colour, textures, programs) have their own headers.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Macros.h"
#include "engine/base/Protocols.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/math/Math.h"

#include "engine/core/Camera.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"

#include "engine/events/Event.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventListeners.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"

#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"

#include "engine/xml/PlistReader.h"
#include "engine/xml/PlistWriter.h"
#include "engine/xml/SAXParser.h"

#include "engine/platform/Application.h"
#include "engine/platform/ApplicationProtocol.h"

#include "engine/view/GLView.h"
