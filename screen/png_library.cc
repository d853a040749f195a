// libpng loaded when the first picture is written (--png), not at every start: a run
// without a picture then loads no more libraries than the other programs' runs. These
// stand in for the libpng functions png_picture_libpng.cc calls, under the same names; each
// calls its namesake in the library. When the library cannot be loaded, no write struct
// is made, and png_picture_libpng.cc takes that for the lack of memory it usually means.
#include <dlfcn.h>
#include <png.h>

#include <cstdlib>

namespace {

#define SAMPLES_TEXT(x) #x
#define SAMPLES_NUMBER_TEXT(x) SAMPLES_TEXT(x)
constexpr char LibraryName[] = "libpng" SAMPLES_NUMBER_TEXT(
    PNG_LIBPNG_VER_DLLNUM) ".so." SAMPLES_NUMBER_TEXT(PNG_LIBPNG_VER_SONUM);

struct Library {
  decltype(&png_create_write_struct) createWriteStruct = nullptr;
  decltype(&png_create_info_struct) createInfoStruct = nullptr;
  decltype(&png_destroy_write_struct) destroyWriteStruct = nullptr;
  decltype(&png_error) error = nullptr;
  decltype(&png_get_error_ptr) getErrorPtr = nullptr;
  decltype(&png_get_io_ptr) getIoPtr = nullptr;
  decltype(&png_set_IHDR) setIhdr = nullptr;
  decltype(&png_set_compression_level) setCompressionLevel = nullptr;
  decltype(&png_set_write_fn) setWriteFn = nullptr;
  decltype(&png_write_info) writeInfo = nullptr;
  decltype(&png_write_row) writeRow = nullptr;
  decltype(&png_write_end) writeEnd = nullptr;
  bool loaded = false;
};

template <class F>
bool find(void* handle, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(handle, name));
  return f != nullptr;
}

// Loaded once, all or nothing.
const Library& library() {
  static const Library lib = [] {
    Library l;
    void* h = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return l;
    l.loaded = find(h, "png_create_write_struct", l.createWriteStruct) &&
               find(h, "png_create_info_struct", l.createInfoStruct) &&
               find(h, "png_destroy_write_struct", l.destroyWriteStruct) &&
               find(h, "png_error", l.error) && find(h, "png_get_error_ptr", l.getErrorPtr) &&
               find(h, "png_get_io_ptr", l.getIoPtr) && find(h, "png_set_IHDR", l.setIhdr) &&
               find(h, "png_set_compression_level", l.setCompressionLevel) &&
               find(h, "png_set_write_fn", l.setWriteFn) &&
               find(h, "png_write_info", l.writeInfo) && find(h, "png_write_row", l.writeRow) &&
               find(h, "png_write_end", l.writeEnd);
    return l;
  }();
  return lib;
}

}  // namespace

// Only png_create_write_struct can be called before the library is there: every other
// function takes the write struct that it alone makes.
extern "C" {

png_structp png_create_write_struct(png_const_charp version, png_voidp errorPtr,
                                    png_error_ptr errorFn, png_error_ptr warnFn) {
  const Library& l = library();
  return l.loaded ? l.createWriteStruct(version, errorPtr, errorFn, warnFn) : nullptr;
}

png_infop png_create_info_struct(png_const_structrp png) { return library().createInfoStruct(png); }

void png_destroy_write_struct(png_structpp png, png_infopp info) {
  if (library().loaded) library().destroyWriteStruct(png, info);
}

void png_error(png_const_structrp png, png_const_charp message) {
  library().error(png, message);
  std::abort();  // libpng's png_error never returns
}

png_voidp png_get_error_ptr(png_const_structrp png) { return library().getErrorPtr(png); }

png_voidp png_get_io_ptr(png_const_structrp png) { return library().getIoPtr(png); }

void png_set_IHDR(png_const_structrp png, png_inforp info, png_uint_32 width, png_uint_32 height,
                  int bitDepth, int colourType, int interlace, int compression, int filter) {
  library().setIhdr(png, info, width, height, bitDepth, colourType, interlace, compression, filter);
}

void png_set_compression_level(png_structrp png, int level) {
  library().setCompressionLevel(png, level);
}

void png_set_write_fn(png_structrp png, png_voidp io, png_rw_ptr write, png_flush_ptr flush) {
  library().setWriteFn(png, io, write, flush);
}

void png_write_info(png_structrp png, png_const_inforp info) { library().writeInfo(png, info); }

void png_write_row(png_structrp png, png_const_bytep row) { library().writeRow(png, row); }

void png_write_end(png_structrp png, png_inforp info) { library().writeEnd(png, info); }

}  // extern "C"
