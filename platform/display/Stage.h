#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/StageAlign.h"
#include "platform/display/StageDisplayState.h"
#include "platform/display/StageQuality.h"
#include "platform/display/StageScaleMode.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

class StageHost;

// The root of the display list: the window's drawing area. Its own position, scale and
// rotation are fixed; stageWidth and stageHeight follow the window. The application sets the
// size and pointer position and sends the frame's events through broadcastEvent.
class Stage : public DisplayObjectContainer {
public:
    Stage();
    ~Stage() override;
    void construct(int32_t width, int32_t height);

    [[nodiscard]] StageScaleMode get_scaleMode() const { return _scaleMode; }
    void set_scaleMode(StageScaleMode mode) { _scaleMode = mode; }
    [[nodiscard]] StageAlign get_align() const { return _align; }
    void set_align(StageAlign align) { _align = align; }
    // Frames per second asked of the application loop, kept between 0.01 and 1000.
    [[nodiscard]] double get_frameRate() const { return _frameRate; }
    void set_frameRate(double fps);
    [[nodiscard]] StageDisplayState get_displayState() const { return _displayState; }
    void set_displayState(StageDisplayState state);
    [[nodiscard]] int32_t get_stageWidth() const { return _stageWidth; }
    [[nodiscard]] int32_t get_stageHeight() const { return _stageHeight; }
    [[nodiscard]] StageQuality get_quality() const { return _quality; }
    void set_quality(StageQuality quality) { _quality = quality; }
    // Background colour, 0xRRGGBB.
    [[nodiscard]] uint32_t get_color() const { return _color; }
    void set_color(uint32_t rgb) { _color = rgb & 0xFFFFFFu; }
    // The object that receives keyboard events; null means the stage itself. Moving the focus
    // dispatches "focusOut" at the old object and "focusIn" at the new one.
    [[nodiscard]] InteractiveObject* get_focus() const { return _focus.get(); }
    void set_focus(InteractiveObject* object);

    // Layer side.
    void setHost(StageHost* host) { _host = host; }
    void setStageSize(int32_t width, int32_t height);
    void setDisplayStateFromWindow(StageDisplayState state) { _displayState = state; }
    void setMousePosition(double x, double y);
    [[nodiscard]] double mouseStageX() const { return _mouseX; }
    [[nodiscard]] double mouseStageY() const { return _mouseY; }
    // Sends an event that every listener hears: the stage first, then every object on the stage
    // that listens for it, in display-list order ("enterFrame", "activate", "deactivate").
    void broadcastEvent(Event& event);
    // The object that pointer events at a stage point go to: the topmost interactive object
    // there, the stage when there is none.
    [[nodiscard]] InteractiveObject* pointerTargetAt(double stageX, double stageY);
    // Called by containers when a subtree leaves the stage.
    void subtreeLeftStage(const DisplayObject* root);
    // Asked during a frame's "enterFrame": that frame is neither drawn nor shown, and the window
    // keeps the last picture it showed (a screen not ready to be seen). The application takes
    // the request at the frame's end.
    void holdFrame() { _frameHeld = true; }
    [[nodiscard]] bool takeFrameHeld() { return std::exchange(_frameHeld, false); }

private:
    StageHost* _host = nullptr;
    StageScaleMode _scaleMode = StageScaleMode::SHOW_ALL;
    StageAlign _align = StageAlign::TOP_LEFT;
    double _frameRate = 60;
    StageDisplayState _displayState = StageDisplayState::NORMAL;
    int32_t _stageWidth = 0;
    int32_t _stageHeight = 0;
    StageQuality _quality = StageQuality::HIGH;
    uint32_t _color = 0xFFFFFF;
    vudizi::Ref<InteractiveObject> _focus;
    double _mouseX = 0;
    double _mouseY = 0;
    std::vector<vudizi::Ref<DisplayObject>> _broadcastTargets;
    bool _frameHeld = false;
};

} // namespace platform
