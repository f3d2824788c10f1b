#pragma once
// The capture JPEG's libjpeg settings, in one place: the program's encoder
// sets them through here, and so do the floor programs the Wine benchmark
// measures it against (bench/floor), so a change of quality or sampling
// reaches both, and the floor cannot silently go stale.

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

namespace kv528 {

inline constexpr int kCaptureJpegQuality = 90;
// 4:2:0: the luma at full size, each chroma plane at half in both directions.
inline constexpr int kCaptureJpegLumaSampling = 2;
// The lines of one row group, the most worth handing libjpeg in one call.
inline constexpr int kCaptureJpegRowGroup = 8 * kCaptureJpegLumaSampling;

// BGRX rows of width x height as they lie (libjpeg-turbo makes exactly the
// bytes of 24-bit RGB rows from them), baseline tables of the quality, 4:2:0,
// the floating-point DCT.
inline void setCaptureJpegParameters(jpeg_compress_struct& cinfo, int width, int height) {
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    // jpeg_set_defaults chooses the JPEG colour space from the input one, so
    // the input is described first.
    cinfo.in_color_space = JCS_EXT_BGRX;
    cinfo.input_components = 4;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kCaptureJpegQuality, TRUE);
    cinfo.comp_info[0].h_samp_factor = kCaptureJpegLumaSampling;
    cinfo.comp_info[0].v_samp_factor = kCaptureJpegLumaSampling;
    for (int chroma = 1; chroma < cinfo.num_components; ++chroma) {
        cinfo.comp_info[chroma].h_samp_factor = 1;
        cinfo.comp_info[chroma].v_samp_factor = 1;
    }
    cinfo.dct_method = JDCT_FLOAT;
}

}  // namespace kv528
