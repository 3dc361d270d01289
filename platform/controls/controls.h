// The common controls: the one header code that makes or talks to controls
// includes. It brings the window and drawing layers with it.
//
// [SECTION] Button        push buttons, check boxes, owner-drawn buttons
// [SECTION] Static        texts, frames, owner-drawn statics
// [SECTION] Edit          single- and multi-line edit boxes
// [SECTION] ComboBox      drop-down and drop-down-list combo boxes
// [SECTION] ScrollBar     the scroll-bar control
// [SECTION] ProgressCtrl  progress bars
// [SECTION] ImageList     image lists
// [SECTION] HeaderCtrl    column headers
// [SECTION] ListCtrl      report and icon list views
// [SECTION] RichEditCtrl  rich edit (coloured, linked text)
// [SECTION] TreeCtrl      tree views
//
// Limits: see each control's header.
// Depends on: the window layer (ui.h) and the drawing layer.
#pragma once

#include "platform/ui/ui.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/ProgressCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/HeaderCtrl.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/RichEditCtrl.h"
#include "platform/controls/TreeCtrl.h"

namespace platform::controls {
// Registers the controls' window classes with the window layer. Every
// program that includes this header does so before main runs, so dialog
// tables and CreateWindow find "Button", "Edit"... by name.
bool Install();
inline const bool kInstalled = Install();
}  // namespace platform::controls
