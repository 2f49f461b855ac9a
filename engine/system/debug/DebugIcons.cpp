/*
 * Gathers the debugger's icon classes in one table and finds a class in it by its full dotted
 * name. The table holds addresses of the records that the icon classes hand out themselves, so
 * nothing is copied. byName walks what all returns, so an icon left out of the table cannot be
 * found by name, though it can still be made directly.
 */
#include "engine/system/debug/DebugIcons.h"

#include "engine/system/debug/GraphicArrowLeft.h"
#include "engine/system/debug/GraphicArrowRight.h"
#include "engine/system/debug/GraphicBitmapLog.h"
#include "engine/system/debug/GraphicCloseButton.h"
#include "engine/system/debug/GraphicConsole.h"
#include "engine/system/debug/GraphicDrawDebug.h"
#include "engine/system/debug/GraphicInteractive.h"
#include "engine/system/debug/GraphicLog.h"
#include "engine/system/debug/GraphicStats.h"
#include "engine/system/debug/GraphicVudizi.h"
#include "engine/system/debug/GraphicWatch.h"
#include "engine/system/debug/GraphicWindowHandle.h"
#include "engine/system/debug/interaction/tools/GraphicCursorCross.h"
#include "engine/system/debug/interaction/tools/GraphicEraserTool.h"
#include "engine/system/debug/interaction/tools/GraphicMoverTool.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorDefault.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorRotate.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"
#include "engine/system/debug/interaction/tools/GraphicTransformTool.h"
#include "engine/system/debug/stats/GraphicMaximizeButton.h"
#include "engine/system/debug/stats/GraphicMinimizeButton.h"

namespace vudizi::system::debug {

// The table is filled on the first call and lives as long as the program, so a caller may keep the
// span.
std::span<const graphics::VzBitmapClass* const> DebugIcons::all() {
    // A new icon needs its header above and an entry here. Order matters only if two entries share
    // a name: the earlier one is found.
    static const graphics::VzBitmapClass* const classes[] = {
        &GraphicWindowHandle::bitmapClass(),
        &GraphicCloseButton::bitmapClass(),
        &GraphicInteractive::bitmapClass(),
        &interaction::tools::GraphicCursorCross::bitmapClass(),
        &interaction::tools::GraphicMoverTool::bitmapClass(),
        &interaction::tools::GraphicEraserTool::bitmapClass(),
        &interaction::tools::GraphicTransformTool::bitmapClass(),
        &interaction::tools::GraphicTransformCursorDefault::bitmapClass(),
        &interaction::tools::GraphicTransformCursorRotate::bitmapClass(),
        &interaction::tools::GraphicTransformCursorScaleX::bitmapClass(),
        &interaction::tools::GraphicTransformCursorScaleY::bitmapClass(),
        &interaction::tools::GraphicTransformCursorScaleXY::bitmapClass(),
        &GraphicVudizi::bitmapClass(),
        &GraphicDrawDebug::bitmapClass(),
        &GraphicLog::bitmapClass(),
        &GraphicWatch::bitmapClass(),
        &GraphicStats::bitmapClass(),
        &GraphicConsole::bitmapClass(),
        &GraphicBitmapLog::bitmapClass(),
        &GraphicArrowLeft::bitmapClass(),
        &GraphicArrowRight::bitmapClass(),
        &stats::GraphicMinimizeButton::bitmapClass(),
        &stats::GraphicMaximizeButton::bitmapClass(),
    };
    // The span takes its length from the array's type, so no count has to be kept in step with the
    // entries.
    return classes;
}

// The whole name must match, case included: "vudizi.system.debug.GraphicArrowRight" finds the
// arrow, while "GraphicArrowRight" alone gives null.
const graphics::VzBitmapClass* DebugIcons::byName(std::string_view dottedName) {
    for (const graphics::VzBitmapClass* c : all())
        if (c->name == dottedName) return c;
    return nullptr;
}

} // namespace vudizi::system::debug
