#pragma once

#include "kit/Ref.h"

#include <cstdint>

namespace platform {

class BitmapData;
class Stage;

// Draws the display list into the window's GL context once per frame. The application calls
// it after the frame's "enterFrame" broadcast and swaps the buffers afterwards.
class StageRenderer : public vudizi::RefCounted {
public:
    ~StageRenderer() override = default;
    virtual void render(Stage& stage, int32_t drawableWidth, int32_t drawableHeight) = 0;
    // Uploads up to `rows` more rows of the bitmap's texture ahead of its first draw (the context
    // current), so that the frame that first shows it does not; a large picture takes several
    // calls, each short. True once the texture is complete (and the bitmap off the list of
    // BitmapData::awaitingTexture()). A picture still decoding gets only its texture's storage,
    // and false.
    virtual bool prepareTexture(BitmapData& bitmap, int rows) = 0;
};

} // namespace platform
