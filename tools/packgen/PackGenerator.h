#pragma once

#include "tools/packgen/PackWriter.h"
#include "tools/packgen/VideoMaker.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace packgen {

class TextPainter;

// Reads the pack's descriptions under the source folder (assets/pack/*.json) and writes every
// image, atlas, sound, video, chart, font and text file they name into the output root.
class PackGenerator {
public:
    struct Options {
        std::filesystem::path sources;   // the repository's assets/ folder
        std::filesystem::path output;    // the folder that receives assets/ and manifest/
        std::filesystem::path labelFont; // the font labels and plain letters are drawn with
        std::filesystem::path boldFont;  // the font of bold lettering (the label font if empty)
        std::map<std::string, std::filesystem::path> fonts; // file name under assets/fonts -> font file
        unsigned threads = 2;
        // Frame names and numbers over the pictures, for developers.
        bool debugLabels = false;
    };

    explicit PackGenerator(Options options);
    ~PackGenerator();

    void run();

    // A cut-scene as its description in videos.json gives it, its scenery drawn from the image
    // list's descriptions.
    [[nodiscard]] static VideoMaker::Spec videoSpec(const nlohmann::json& video,
                                                    const nlohmann::json& images);

private:
    [[nodiscard]] nlohmann::json readJson(const std::string& name) const;
    void makeImages(const nlohmann::json& list);
    void makeImage(const nlohmann::json& image);
    void makeAtlas(const nlohmann::json& atlas);
    void makeGrid(const nlohmann::json& grid);
    void makeCharacters(const nlohmann::json& table);
    void makeSounds(const nlohmann::json& list);
    // Each video with the two files the cut-scene screen reads beside it: its sound and its
    // frame count.
    void makeVideos(const nlohmann::json& list, const nlohmann::json& images);
    // Charts and song audio, made off the main thread; returned as (path, bytes) to write.
    [[nodiscard]] static std::vector<std::pair<std::string, std::vector<uint8_t>>>
    makeSongs(const nlohmann::json& list, unsigned threads);
    void copyTexts();
    void copyFonts();

    Options _options;
    std::unique_ptr<TextPainter> _painter;
    std::unique_ptr<PackWriter> _writer;
};

} // namespace packgen
