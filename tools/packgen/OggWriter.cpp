/*
 * Compresses a buffer of mono samples into a complete Ogg Vorbis file in memory. Samples pass
 * through the Vorbis analysis in chunks, come out as packets, and are gathered by the Ogg stream
 * into pages appended to the result. The three header packets must go in before any audio, and an
 * empty write must close the input so that the encoder releases its last blocks.
 */
#include "tools/packgen/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace packgen {

std::vector<uint8_t> OggWriter::encode(const std::vector<float>& samples, int rate) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, 0.1f) != 0) {
        // Only the info exists at this point, so it is all there is to clear before throwing.
        vorbis_info_clear(&info);
        throw std::runtime_error("The Vorbis encoder refuses mono at this rate");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x7468726d);

    // Copies the page at once, since its pointers refer to memory the stream reuses.
    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    constexpr std::size_t kChunk = 4096;
    std::size_t at = 0;
    bool done = false;
    while (!done) {
        // 10000 samples go in as 4096, 4096 and 1808, then a pass with n = 0 marks the end. Empty
        // input goes straight to that pass.
        const std::size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = samples[at + i];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // Gives out pages only as they fill up; the flush after the loop writes whatever
                // is left.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        if (n == 0) done = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
    // The analysis state points to the info and the block to the analysis state, so they are
    // cleared in reverse order of their setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace packgen
