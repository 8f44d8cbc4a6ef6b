#include "host/common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <vector>

#include "host/common/errors.h"
#include "host/common/output_file.h"

namespace host {

namespace {

// libpng writes through these, so that a failed write keeps the system's reason; a C++
// exception must not cross libpng, so the failure leaves by png_error and is thrown after.
struct Sink {
  OutputFile* file;
  std::string error;
};

void write_bytes(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->file->write(data, size);
    return;
  } catch (const HostError& e) {
    sink->error = e.what();
  }
  png_error(png, "write failed");  // outside the handler: it does not return
}

void flush_nothing(png_structp) {}

}  // namespace

void write_png(const std::string& path, const pc::Frame& frame) {
  OutputFile file(path);
  Sink sink{&file, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw HostError(OutputFile::failure(path, ENOMEM));
  }
  std::vector<uint8_t> row(size_t(frame.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw HostError(sink.error.empty() ? OutputFile::failure(path, 0) : sink.error);
  }
  png_set_write_fn(png, &sink, write_bytes, flush_nothing);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.rgba.data() + size_t(y) * frame.width * 4;
    for (int x = 0; x < frame.width; ++x)
      for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = src[x * 4 + c];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  file.close();
}

}  // namespace host
