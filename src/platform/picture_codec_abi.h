// The table of functions the picture codec plug-in hands the program. The
// plug-in carries the image and video libraries (and the hundreds of shared
// libraries they pull in), so the program loads it only when a picture or
// video is read or written. Plain C types only: nothing of C++ (no
// exceptions, no standard containers) crosses between the two.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever a function or its meaning changes; the program refuses a
// plug-in of another version.
#define CORVANE_PICTURE_CODEC_VERSION 1u
// The one symbol the plug-in exports.
#define CORVANE_PICTURE_CODEC_ENTRY "corvane_picture_codec"

// Results of the read functions.
enum {
  CORVANE_CODEC_OK = 0,
  CORVANE_CODEC_UNREADABLE = 1,       // cannot be opened or decoded
  CORVANE_CODEC_TOO_LARGE = 2,        // more pixels than allowed
  CORVANE_CODEC_TOO_MANY_FRAMES = 3,  // more frames than allowed
};

// Where decoded pictures go: `width` × `height` pixels of red, green, blue
// bytes, row by row, sized to the screen. Called once per frame in order.
typedef void (*corvane_codec_frame_sink)(void* context, const uint8_t* rgb);

// The screen a picture is fitted to.
typedef struct {
  int32_t width;
  int32_t height;
  int32_t rotated;  // the screen takes pictures a quarter turn
} corvane_codec_screen;

typedef struct {
  uint32_t version;  // CORVANE_PICTURE_CODEC_VERSION
  // One picture, turned for a rotated screen when `rotate` is set, then
  // resized to the screen by nearest-neighbour sampling.
  int32_t (*read_picture)(const char* path, const corvane_codec_screen* screen, int32_t rotate,
                          corvane_codec_frame_sink sink, void* context);
  // The frames of an animation or video, each treated as a rotated picture.
  // More than `max_frames` frames: TOO_MANY_FRAMES, unless `cut` is set, when
  // the first `max_frames` are taken; a video larger than `max_pixels`:
  // TOO_LARGE. On any result but OK the program drops what the sink got.
  int32_t (*read_animation)(const char* path, const corvane_codec_screen* screen, int32_t max_frames, int32_t cut,
                            uint64_t max_pixels, corvane_codec_frame_sink sink, void* context);
  // A picture of `width` × `height` RGB bytes, in the format the path's
  // extension names. 1 when the file was written whole, else 0.
  int32_t (*write_picture)(const char* path, int32_t width, int32_t height, const uint8_t* rgb);
  // `count` frames of `width` × `height` RGB bytes each, back to back, as an
  // XVID video at `fps` frames a second. 1 when written, else 0.
  int32_t (*write_video)(const char* path, int32_t width, int32_t height, const uint8_t* rgb, int32_t count,
                         double fps);
} corvane_picture_codec_table;

typedef const corvane_picture_codec_table* (*corvane_picture_codec_entry)(void);

#ifdef __cplusplus
}
#endif
