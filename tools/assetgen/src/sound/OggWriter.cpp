/*
 * Encodes a mono buffer to an Ogg Vorbis file in one call. Samples go to the Vorbis encoder in
 * chunks, the encoder's blocks become packets, and the Ogg stream gathers packets into pages,
 * which are written as they fill. The three header packets go first, and an empty chunk marks the
 * end of the input. Failed page writes throw from inside the loop, so the encoder state is
 * released both there and on the normal path.
 */
#include "sound/OggWriter.h"

#include "Registry.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace assetgen::sound {

namespace {
constexpr int kStreamSerial = 0x56454C55;

struct File {
    FILE* f;
    std::filesystem::path path;
    void put(const unsigned char* p, long n) {
        if (std::fwrite(p, 1, size_t(n), f) != size_t(n)) throw GenError("short write to " + path.string());
    }
};
} // namespace

void writeOggVorbis(const Buffer& samples, const std::filesystem::path& path, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality)) {
        vorbis_info_clear(&vi);
        throw GenError("Vorbis encoder refused its settings for " + path.string());
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kStreamSerial);

    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) throw GenError("cannot write " + path.string());
    File out{fp, path};
    ogg_page og;
    ogg_packet op;
    try {
        ogg_packet hdr, hdrComm, hdrCode;
        vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
        ogg_stream_packetin(&os, &hdr);
        ogg_stream_packetin(&os, &hdrComm);
        ogg_stream_packetin(&os, &hdrCode);
        // Flushing here closes the header pages, because the Vorbis mapping for Ogg wants audio to
        // begin on a fresh page.
        while (ogg_stream_flush(&os, &og)) {
            out.put(og.header, og.header_len);
            out.put(og.body, og.body_len);
        }
        const size_t chunk = 4096;
        size_t pos = 0;
        bool eos = false;
        while (!eos) {
            size_t n = std::min(chunk, samples.size() - pos);
            // Writing 0 samples tells the encoder the input has ended. 10000 samples go in as
            // 4096, 4096, 1808 and then 0; an empty buffer goes straight to the 0.
            if (n == 0) {
                vorbis_analysis_wrote(&vd, 0);
            } else {
                float** in = vorbis_analysis_buffer(&vd, int(n));
                std::copy(samples.begin() + pos, samples.begin() + pos + n, in[0]);
                vorbis_analysis_wrote(&vd, int(n));
                pos += n;
            }
            // One chunk may complete no block or several, so drain until the encoder asks for more
            // input.
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                while (vorbis_bitrate_flushpacket(&vd, &op)) {
                    ogg_stream_packetin(&os, &op);
                    // pageout gives a page only once enough data has gathered, which keeps page
                    // overhead low.
                    while (ogg_stream_pageout(&os, &og)) {
                        out.put(og.header, og.header_len);
                        out.put(og.body, og.body_len);
                        if (ogg_page_eos(&og)) eos = true;
                    }
                }
            }
            if (n == 0 && !eos) {
                // All samples are in and the encoder has drained; flush what is left.
                while (ogg_stream_flush(&os, &og)) {
                    out.put(og.header, og.header_len);
                    out.put(og.body, og.body_len);
                }
                eos = true;
            }
        }
    } catch (...) {
        std::fclose(fp);
        ogg_stream_clear(&os);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
        throw;
    }
    // fclose writes out what stdio still buffers, so a full disk may show only now. The result is
    // kept until the encoder state is freed, so the throw below leaks nothing.
    bool ok = std::fclose(fp) == 0;
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) throw GenError("cannot finish " + path.string());
}

} // namespace assetgen::sound
