#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <optional>

namespace game {

class VideoHandler;
class VideoHandlerBase;
class WebmHandler;

// The program's one video handler and the letterbox that fits the game into the stage.
class GlobalVideo {
public:
    static vudizi::Ref<VideoHandler> video;
    static vudizi::Ref<WebmHandler> webm;
    static bool isWebm;
    static bool isAndroid;
    static double daAlpha1;
    static double daAlpha2;

    static void staticInit();

    static void setVid(const vudizi::Ref<VideoHandler>& vid);
    [[nodiscard]] static vudizi::Ref<VideoHandler> getVid();
    static void setWebm(const vudizi::Ref<WebmHandler>& vid);
    [[nodiscard]] static vudizi::Ref<WebmHandler> getWebm();
    // The WebM handler once one is registered, else the stream handler (null when neither is).
    [[nodiscard]] static vudizi::Ref<VideoHandlerBase> get();
    // 0 left, 1 top, 2 width, 3 height of the game's letterbox on the stage; nothing otherwise.
    [[nodiscard]] static std::optional<double> calc(int32_t index);
};

} // namespace game
