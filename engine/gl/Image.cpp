/*
 * Decodes PNG and JPEG bytes into premultiplied RGBA and encodes RGBA as PNG. File loading ends in
 * initWithData, which drops the old picture and picks a decoder from the first bytes. PNG starts
 * in libpng's row reader and is decoded afresh by the simplified reader when the header calls for
 * colour or depth conversion. Errors from libjpeg and the row reader come back by longjmp, so
 * those calls sit in functions without C++ objects. Size and pixels reach the members once a
 * decode has succeeded.
 */
#include "engine/gl/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace engine::gl {

namespace {

// Takes long long so that the libraries' unsigned sizes arrive unchanged: 4294967295 is refused as
// too large instead of turning into -1. What passes fits an int.
bool sizeAcceptable(long long w, long long h) {
    return w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide;
}

// mgr must stay the first member: libjpeg knows only the pointer to it, and jpegErrorExit casts
// that back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces the default handler, which would end the process. libjpeg relies on this function not
// returning.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    cinfo->err->format_message(cinfo, err->message);
    longjmp(err->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

// Kept free of objects with destructors: longjmp leaves it on errors. The
// pixel buffer is plain malloc memory owned by the caller.
int decodeJpegRaw(const uint8_t* data, size_t size, unsigned char** pixels, int* outW, int* outH,
                  char* message) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Zeroed before setjmp so that jpeg_destroy_decompress finds null pointers even if
    // jpeg_create_decompress itself fails.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegQuiet;
    err.message[0] = '\0';
    *pixels = nullptr;
    // libjpeg errors below land here. The buffer is reached through the caller's pointer, not a
    // local changed after setjmp, so its value is still reliable.
    if (setjmp(err.jump)) {
        std::strcpy(message, err.message);
        jpeg_destroy_decompress(&cinfo);
        std::free(*pixels);
        *pixels = nullptr;
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAcceptable(cinfo.image_width, cinfo.image_height)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "size %ux%u not accepted", cinfo.image_width,
                      cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    // Must come after jpeg_read_header, which fills in defaults, and before jpeg_start_decompress.
    // This libjpeg-turbo format sets the fourth byte to 255.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
    *pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
    if (!*pixels) {
        std::strcpy(message, "out of memory");
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = *pixels + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    *outW = static_cast<int>(cinfo.output_width);
    *outH = static_cast<int>(cinfo.output_height);
    // Allowed only once all rows are read. It can still fail, and then the error branch frees the
    // filled buffer.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

// PNG through libpng's row reader: 8-bit RGBA rows straight into the
// caller's buffer, the zlib stream's own checksum left out (the chunks'
// CRCs still guard the data). Pictures the row reader would show otherwise
// than the simplified reader (16-bit samples, a gamma other than sRGB's,
// colour profiles) go to the simplified reader. The functions that call
// libpng are kept free of objects with destructors: its errors longjmp.
struct PngSource {
    const uint8_t* data;
    size_t left;
};

// libpng expects exactly n bytes, so a request past the end is an error, not a short read.
// png_error does not return, which keeps memcpy inside the data.
void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->left) png_error(png, "cut short");
    std::memcpy(out, src->data, n);
    src->data += n;
    src->left -= n;
}

// The error pointer is decodePNG's message array, whose 128 bytes match the limit here. The jump
// needs a live setjmp frame, so readPngHeader and readPngRows each set their own.
void pngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, 128, "%s", message);
    png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}

enum class PngHeader { Failed, RowReader, Simplified };

// Reads the header and sets the transforms to 8-bit RGBA.
PngHeader readPngHeader(png_structp png, png_infop info, int* w, int* h, bool* alpha, char* message) {
    if (setjmp(png_jmpbuf(png))) return PngHeader::Failed;
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (!sizeAcceptable(width, height)) {
        std::snprintf(message, 128, "size %ux%u not accepted", width, height);
        return PngHeader::Failed;
    }
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    *alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    double gamma = 0;
    // gAMA counts only without an sRGB chunk. A file with 0.45455 stays with the row reader; one
    // with 1.0 is off by 0.54545 and goes to the simplified reader.
    const bool otherGamma = !png_get_valid(png, info, PNG_INFO_sRGB) && png_get_gAMA(png, info, &gamma) &&
                            std::fabs(gamma - 0.45455) > 0.0005;
    if (depth > 8 || otherGamma || png_get_valid(png, info, PNG_INFO_iCCP)) return PngHeader::Simplified;
    // These steps fill the gaps to four 8-bit channels. A 4-bit grey picture without tRNS becomes
    // 8-bit grey, then RGB, then gets 0xff as alpha; with tRNS, alpha comes from there and the
    // filler is left out.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!*alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Guards the buffer decodePNG allocates: a row longer than width * 4 would run past its end.
    // The value includes the transforms only after png_read_update_info.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        std::snprintf(message, 128, "unexpected row size");
        return PngHeader::Failed;
    }
    return PngHeader::RowReader;
}

// The rows, top-down, into pixels (width * 4 bytes each); rows holds one
// pointer per row.
bool readPngRows(png_structp png, uint8_t* pixels, png_bytep* rows, int w, int h) {
    if (setjmp(png_jmpbuf(png))) return false;
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) rows[y] = pixels + stride * static_cast<size_t>(y);
    png_read_image(png, rows);
    return true;
}

}  // namespace

// Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. The result never exceeds
// alpha, so it fits a byte. A second run over the same translucent pixels would darken them again.
void premultiplyAlpha(uint8_t* p, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i, p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

Image::Format Image::detectFormat(const uint8_t* data, size_t size) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0) return Format::PNG;
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::JPEG;
    return Format::Unknown;
}

bool Image::initWithFile(const std::string& path) {
    unsigned long size = 0;
    const std::vector<uint8_t> bytes = FileUtils::shared().getFileData(path, "rb", &size);
    // An empty file counts as unreadable. initWithData is not reached on this path, so the old
    // picture is dropped here.
    if (bytes.empty()) {
        width_ = height_ = 0;
        pixels_.clear();
        logWarn("image: cannot read %s", path.c_str());
        return false;
    }
    if (!initWithData(bytes.data(), bytes.size())) {
        logWarn("image: cannot decode %s", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithData(const uint8_t* data, size_t size) {
    width_ = height_ = 0;
    hasAlpha_ = false;
    pixels_.clear();
    if (!data) return false;
    switch (detectFormat(data, size)) {
        case Format::PNG: return decodePNG(data, size);
        case Format::JPEG: return decodeJPEG(data, size);
        case Format::Unknown: break;
    }
    logWarn("image: unknown format (%zu bytes)", size);
    return false;
}

// rgba must not point into this image's own pixels, which are cleared before the copy. hasAlpha_
// becomes true even for opaque input, as the bytes are not examined.
bool Image::initWithRGBA(const uint8_t* rgba, int width, int height, bool premultiplied) {
    pixels_.clear();
    width_ = height_ = 0;
    if (!rgba || !sizeAcceptable(width, height)) return false;
    const size_t count = static_cast<size_t>(width) * height;
    pixels_.assign(rgba, rgba + count * 4);
    if (!premultiplied) premultiplyAlpha(pixels_.data(), count);
    width_ = width;
    height_ = height;
    hasAlpha_ = true;
    return true;
}

bool Image::decodePNG(const uint8_t* data, size_t size) {
    char message[128] = "unreadable";
    PngSource source{data, size};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, pngError, pngQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        logWarn("image: png: out of memory");
        return false;
    }
    png_set_read_fn(png, &source, pngRead);
    int w = 0, h = 0;
    bool alpha = false;
    const PngHeader header = readPngHeader(png, info, &w, &h, &alpha, message);
    bool ok = header == PngHeader::RowReader;
    std::vector<uint8_t> pixels;
    // The vectors live here, outside the functions that longjmp leaves, so they are freed normally
    // after an error.
    if (ok) {
        pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        std::vector<png_bytep> rows(static_cast<size_t>(h));
        ok = readPngRows(png, pixels.data(), rows.data(), w, h);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // The first reader has consumed part of the source, so the simplified one starts again from
    // the first byte.
    if (header == PngHeader::Simplified) return decodePNGSimplified(data, size);
    if (!ok) {
        logWarn("image: png: %s", message);
        return false;
    }
    width_ = w;
    height_ = h;
    hasAlpha_ = alpha;
    pixels_ = std::move(pixels);
    if (hasAlpha_) premultiplyAlpha(pixels_.data(), pixels_.size() / 4);
    return true;
}

bool Image::decodePNGSimplified(const uint8_t* data, size_t size) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        logWarn("image: png: %s", img.message);
        return false;
    }
    if (!sizeAcceptable(img.width, img.height)) {
        logWarn("image: png: size %ux%u not accepted", img.width, img.height);
        png_image_free(&img);
        return false;
    }
    // Read before the next line replaces the file's own format with the wanted one.
    hasAlpha_ = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        logWarn("image: png: %s", img.message);
        png_image_free(&img);
        return false;
    }
    width_ = static_cast<int>(img.width);
    height_ = static_cast<int>(img.height);
    pixels_ = std::move(pixels);
    if (hasAlpha_) premultiplyAlpha(pixels_.data(), pixels_.size() / 4);
    return true;
}

// After success the malloc buffer belongs to this method; on failure decodeJpegRaw has already
// freed it. Alpha is 255 throughout, so nothing needs premultiplying.
bool Image::decodeJPEG(const uint8_t* data, size_t size) {
    unsigned char* raw = nullptr;
    int w = 0, h = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!decodeJpegRaw(data, size, &raw, &w, &h, message)) {
        logWarn("image: jpeg: %s", message);
        return false;
    }
    pixels_.assign(raw, raw + static_cast<size_t>(w) * h * 4);
    std::free(raw);
    width_ = w;
    height_ = h;
    hasAlpha_ = false;
    return true;
}

// Stores the values as given: premultiplied colour stays premultiplied in the file.
bool encodePNG(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
    out.clear();
    if (!rgba || !sizeAcceptable(width, height)) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first pass only measures; the second writes and sets size to the bytes used, to which
    // out is trimmed.
    if (!png_image_write_get_memory_size(img, size, 0, rgba, 0, nullptr)) {
        logWarn("image: png encode: %s", img.message);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba, 0, nullptr)) {
        logWarn("image: png encode: %s", img.message);
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

// Encoding finishes in memory first, so a picture that fails to encode leaves an existing file
// untouched.
bool writePNG(const std::string& path, const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> bytes;
    if (!encodePNG(rgba, width, height, bytes)) return false;
    if (!FileUtils::shared().writeFileAtomically(path, bytes)) {
        logWarn("image: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine::gl
