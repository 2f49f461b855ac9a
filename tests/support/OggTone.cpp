/*
 * Encodes a sine tone into a complete Ogg Vorbis file in memory and remembers the bytes for the
 * rest of the process. encode() makes a key of the tone's fields and looks it up in a shared map;
 * only on a miss does it run encodeTone, which feeds samples to libvorbis, puts the packets that
 * come back into an Ogg stream and appends the finished pages to a byte vector. The map and its
 * mutex are shared by all callers, while the encoder's state is local to one run.
 */
#include "tests/support/OggTone.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <tuple>

namespace vztest {

namespace {

std::vector<std::uint8_t> encodeTone(const OggTone& tone) {
    const double seconds = tone.seconds, frequency = tone.frequency, amplitude = tone.amplitude;
    const int rate = tone.rate, channels = tone.channels, leadingSilence = tone.leadingSilence;
    const std::string &title = tone.title, &artist = tone.artist;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.6f) != 0) throw std::runtime_error("vorbisenc init");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    if (!title.empty()) vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    if (!artist.empty()) vorbis_comment_add_tag(&comment, "ARTIST", artist.c_str());
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<std::uint8_t> out;
    auto append = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // A flush forces the three headers out at once, so the audio starts on a fresh page, as Vorbis
    // in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    const long total = static_cast<long>(std::lround(seconds * rate));
    long done = 0;
    bool eos = false;
    bool ended = false;
    while (!eos) {
        // Two seconds at 44100 make 88200 samples: 86 chunks of 1024, one of 136, then 0, which
        // leads to the end-of-input branch.
        const int chunk = static_cast<int>(std::min<long>(1024, total - done));
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (int i = 0; i < chunk; ++i) {
                const long n = done + i;
                // Silence counts towards the total length, and the phase runs from its end, so the
                // tone starts at sin(0) without a click.
                const double v = n < leadingSilence
                                     ? 0.0
                                     : amplitude * std::sin(2 * std::numbers::pi * frequency *
                                                            static_cast<double>(n - leadingSilence) / rate);
                for (int c = 0; c < channels; ++c) buffer[c][i] = static_cast<float>(v);
            }
            vorbis_analysis_wrote(&dsp, chunk);
            done += chunk;
        } else if (!ended) {
            // Zero samples tell the encoder that the input is over. It then marks its last packet
            // as the end of the stream, and the loop runs until the page with that mark comes out.
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace

// Most tests write the same few tones (every play-screen fixture writes the countdown's sounds and a
// song), and encoding them was a fifth of those tests' time: each tone is encoded once per process.
// The bytes are those a fresh encoding makes: the encoder is deterministic and the stream's serial
// number fixed.
std::vector<std::uint8_t> OggTone::encode() const {
    using Key = std::tuple<double, double, double, int, int, int, std::string, std::string>;
    static std::mutex lock;
    static std::map<Key, std::vector<std::uint8_t>> encoded;
    Key key{seconds, frequency, amplitude, rate, channels, leadingSilence, title, artist};
    {
        const std::lock_guard<std::mutex> held(lock);
        if (const auto found = encoded.find(key); found != encoded.end()) return found->second;
    }
    // Encoding runs without the lock, so two threads may encode the same new tone at once. emplace
    // keeps whichever entry came first, and both callers return equal bytes.
    std::vector<std::uint8_t> bytes = encodeTone(*this);
    const std::lock_guard<std::mutex> held(lock);
    return encoded.emplace(std::move(key), std::move(bytes)).first->second;
}

} // namespace vztest
