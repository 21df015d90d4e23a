#pragma once

// What a screen is built from, in one include: the stage with its UI tree, nodes and
// components, the widgets, tweens, resources and templates, and audio.
#include "platform/screen/audio.h"
#include "platform/screen/button.h"
#include "platform/screen/debug_draw.h"
#include "platform/screen/grid_layout.h"
#include "platform/screen/image.h"
#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"
#include "platform/screen/tween.h"
#include "platform/screen/ui_templates.h"
