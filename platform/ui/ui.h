// The window layer: the one header the common controls, the class library
// and the lobby include for windows. It brings the drawing layer with it.
//
// [SECTION] Win       windows, messages, timers, painting, input, the
//                     non-client model, standard scroll bars, dialogs from
//                     tables, message boxes
// [SECTION] Desktop   the virtual desktop: composition, injected input,
//                     the SDL2 display
//
// Dialog tables and message boxes make their controls by class name
// ("Button", "Edit"...): those classes come from the common controls
// (platform/controls/controls.h), which register them with this layer.
//
// Limits: see Win.h and Desktop.h.
// Depends on: the drawing layer (gdi.h); SDL2 for the display. Nothing of the
//   controls or the class library.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/ui/Win.h"
#include "platform/ui/Desktop.h"
