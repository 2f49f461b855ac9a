#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace packgen {

// Rasterises labels with one outline font through FreeType.
class TextPainter {
public:
    explicit TextPainter(const std::filesystem::path& fontFile);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    struct Extent {
        int width = 0;
        int ascent = 0;
        int descent = 0;
    };
    [[nodiscard]] Extent measure(const std::string& text, int pixelSize) const;
    // Calls plot(x, y, coverage) for every covered pixel, the baseline's left end at (x, y).
    void render(const std::string& text, int pixelSize, int x, int y,
                const std::function<void(int, int, double)>& plot) const;

private:
    void* _library = nullptr;
    void* _face = nullptr;
};

} // namespace packgen
