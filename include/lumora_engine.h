/*
 * lumora engine: real-time face beautification behind a C interface.
 *
 * Threads: every function runs on the caller's thread and the engine starts no
 * thread of its own. Any thread may call, one call at a time: the host
 * serialises its calls, and one engine handle is alive at a time. A call that
 * overlaps another (from a second thread, or from the log callback) does
 * nothing: lumora_engine_create_handle and lumora_engine_run return
 * LUMORA_ERROR_BUSY, lumora_engine_destroy_handle and
 * lumora_engine_set_tracked_faces return at once; each logs one error line.
 * A call that reaches the GPU on a thread that cannot take the engine's OpenGL
 * context (current on another thread) is refused the same way.
 * lumora_engine_set_log_callback and lumora_engine_get_version touch no engine
 * state and may be called at any time. The engine renders with an OpenGL
 * context of its own, current only during a call: an EGL context the host had
 * current on the calling thread is current again when the call returns.
 *
 * Errors: functions return the LUMORA_* result codes below; their values never
 * change. Nothing is thrown across this interface.
 */
#ifndef LUMORA_ENGINE_H
#define LUMORA_ENGINE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if defined(LUMORA_ENGINE_BUILD)
#define LUMORA_API __attribute__((visibility("default")))
#else
#define LUMORA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
#define LUMORA_OK 0
/* lumora_engine_run was given a null handle. */
#define LUMORA_ERROR_NO_HANDLE (-1)
/* An argument lies outside the contract; nothing was written. The log says which. */
#define LUMORA_ERROR_INVALID_ARGUMENT (-2)
/* lumora_engine_run: the frame's working memory could not be allocated; out is
 * untouched. */
#define LUMORA_ERROR_OUT_OF_MEMORY (-3)
/* Another call into the library was in progress; this one did nothing. */
#define LUMORA_ERROR_BUSY (-4)
/* Creation: the rendering library offers no usable GPU renderer. */
#define LUMORA_ERROR_NO_RENDERER (-100)
/* Creation: the framework failed to start, or another engine is alive. */
#define LUMORA_ERROR_INIT_FAILED (-101)
/* Processing is off for the process (no AVX2); runs copy input to output. */
#define LUMORA_ERROR_PROCESSING_OFF (-103)

/* Pixel formats of the host's buffers (ImageInfo.in_format, .out_format).
 * Rows are packed: no padding between rows. */
/* Y plane (w x h, stride w), then interleaved U,V at byte w*h (stride w, h/2 rows),
 * BT.601 limited range; width and height must be even. Bytes: w*h*3/2. */
#define LUMORA_FORMAT_NV12 0u
/* Three bytes per pixel in memory order B,G,R. Bytes: w*h*3. */
#define LUMORA_FORMAT_BGR 1u
/* The same as LUMORA_FORMAT_BGR; both codes convert alike. */
#define LUMORA_FORMAT_BGR_ALT 2u
/* Four bytes per pixel in memory order R,G,B,A. Bytes: w*h*4. */
#define LUMORA_FORMAT_RGBA 3u
/* Four bytes per pixel in memory order B,G,R,A: the engine's working order. */
#define LUMORA_FORMAT_BGRA 4u

/* Bytes of a packed frame of `format` at width x height; 0 for an unknown code.
 * A helper for hosts, compiled into the caller (not an exported function). */
static inline size_t lumora_frame_byte_count(uint32_t format, uint32_t width, uint32_t height) {
    const size_t pixels = (size_t)width * height;
    switch (format) {
    case LUMORA_FORMAT_NV12: return pixels * 3 / 2;
    case LUMORA_FORMAT_BGR:
    case LUMORA_FORMAT_BGR_ALT: return pixels * 3;
    case LUMORA_FORMAT_RGBA:
    case LUMORA_FORMAT_BGRA: return pixels * 4;
    default: return 0;
    }
}

/* Largest frame side the engine accepts, in pixels. */
#define LUMORA_MAX_FRAME_SIDE 16384u

/* The frame description. The engine does not scale: out_width and out_height
 * must equal in_width and in_height. */
typedef struct ImageInfo {
    uint32_t in_width;
    uint32_t out_width;
    uint32_t in_height;
    uint32_t out_height;
    uint32_t in_format;
    uint32_t out_format;
} ImageInfo;

/* Effect categories: bits 12-15 of EffectParam.code; bits 0-11 are the id;
 * higher bits are not looked at. */
#define LUMORA_EFFECT_CATEGORY_MASK 0xF000u
#define LUMORA_EFFECT_ID_MASK 0x0FFFu
#define LUMORA_EFFECT_BASE 0x0000u
#define LUMORA_EFFECT_COSMETIC 0x1000u
#define LUMORA_EFFECT_RESHAPE 0x2000u
#define LUMORA_EFFECT_MESH_ITEM 0x3000u
/* Categories from 0x4000 up, and ids not listed below, are ignored. */

/* Effect codes (EffectParam.code). Each value is clamped into its range; the
 * neutral value (0 for every code) leaves the picture as it is. A value stays
 * in force until the code is sent again: send 0 to switch an effect off.
 * "Faces": the effect draws only on the faces handed over with
 * lumora_engine_set_tracked_faces. */
/* Colour lookup table: name = table image (512x512), value = intensity 0..1. */
#define LUMORA_EFFECT_LUT (LUMORA_EFFECT_BASE | 0u)
/* Smoothing suite, each 0..1 (off at 0.01 and below); -1 keeps the current
 * value. Edge-preserving skin smoothing, fair skin tone, sharpening. */
#define LUMORA_EFFECT_SMOOTH (LUMORA_EFFECT_BASE | 1u)
#define LUMORA_EFFECT_TONE (LUMORA_EFFECT_BASE | 2u)
#define LUMORA_EFFECT_SHARPEN (LUMORA_EFFECT_BASE | 3u)
/* Cosmetic graph, faces, each 0..1 (off below 0.01): deep skin smoothing,
 * wrinkles, brighter eyes, lighter dark circles, whiter teeth. */
#define LUMORA_EFFECT_COSMETIC_SKIN (LUMORA_EFFECT_COSMETIC | 0u)
#define LUMORA_EFFECT_COSMETIC_WRINKLES (LUMORA_EFFECT_COSMETIC | 1u)
#define LUMORA_EFFECT_COSMETIC_EYES (LUMORA_EFFECT_COSMETIC | 2u)
#define LUMORA_EFFECT_COSMETIC_DARK_CIRCLES (LUMORA_EFFECT_COSMETIC | 4u)
#define LUMORA_EFFECT_COSMETIC_TEETH (LUMORA_EFFECT_COSMETIC | 7u)
/* Reshape sliders, faces (off while every slider and item is at most 0.01 in
 * magnitude). 0..1: slim (cheeks and jaw inward), V-shaped jaw, narrower nose. */
#define LUMORA_EFFECT_RESHAPE_SLIM (LUMORA_EFFECT_RESHAPE | 1u)
#define LUMORA_EFFECT_RESHAPE_VJAW (LUMORA_EFFECT_RESHAPE | 4u)
#define LUMORA_EFFECT_RESHAPE_NOSE_WIDTH (LUMORA_EFFECT_RESHAPE | 301u)
/* -1..1, negative less, positive more: chin length, forehead height, eye size,
 * eye distance, nose length, nose tip size, mouth size, nose-to-mouth height. */
#define LUMORA_EFFECT_RESHAPE_CHIN (LUMORA_EFFECT_RESHAPE | 2u)
#define LUMORA_EFFECT_RESHAPE_FOREHEAD (LUMORA_EFFECT_RESHAPE | 3u)
#define LUMORA_EFFECT_RESHAPE_EYE_SIZE (LUMORA_EFFECT_RESHAPE | 204u)
#define LUMORA_EFFECT_RESHAPE_EYE_DISTANCE (LUMORA_EFFECT_RESHAPE | 205u)
#define LUMORA_EFFECT_RESHAPE_NOSE_LENGTH (LUMORA_EFFECT_RESHAPE | 302u)
#define LUMORA_EFFECT_RESHAPE_NOSE_TIP (LUMORA_EFFECT_RESHAPE | 305u)
#define LUMORA_EFFECT_RESHAPE_MOUTH_SIZE (LUMORA_EFFECT_RESHAPE | 401u)
#define LUMORA_EFFECT_RESHAPE_MOUTH_HEIGHT (LUMORA_EFFECT_RESHAPE | 403u)
/* Mesh items, faces, each 0..1: a light all-round set, a shorter lower face,
 * bigger eyes. */
#define LUMORA_EFFECT_ITEM_BASIC3 (LUMORA_EFFECT_MESH_ITEM | 0u)
#define LUMORA_EFFECT_ITEM_DUANLIAN (LUMORA_EFFECT_MESH_ITEM | 1u)
#define LUMORA_EFFECT_ITEM_DAYAN (LUMORA_EFFECT_MESH_ITEM | 2u)

#define LUMORA_EFFECT_NAME_SIZE 1024

/* One effect setting. name is read only for the colour lookup table: a resource
 * name, relative to the resource directory unless it starts with '/', and must
 * hold a NUL within its 1024 bytes (a record without one is skipped). */
typedef struct EffectParam {
    uint32_t code;
    char name[LUMORA_EFFECT_NAME_SIZE];
    float value;
} EffectParam;

/* Tracked faces: the host hands the engine an array of records of
 * LUMORA_TRACKED_FACE_STRIDE bytes each; the engine reads only the fields
 * below (little-endian, at these byte offsets from the record's start).
 *
 * The 94 landmark points. Side A is the side of contour point 67: the image's
 * left (smaller x) for an upright face, that is the person's right; side B the
 * other. Rings run as listed; "outer" is away from the face's midline.
 *   0-7    eyebrow A: 0 outer end, 1-3 lower edge outward to inward, 4 inner
 *          end, 5-7 upper edge from the inner end back outward
 *   8-15   eyebrow B, the same order (8 outer end, 12 inner end)
 *   16-23  eye A: 16 outer corner, 17-19 lower lid, 20 inner corner, 21-23
 *          upper lid from the inner corner outward (18 and 22 mid-lid)
 *   24-31  eye B, the same order (24 outer corner, 28 inner corner)
 *   32     nose tip            33  top of the nose bridge, between the eyes
 *   34     not read (a tracker's bridge point may go here)
 *   35, 36 nose side A: 35 where the wing meets the bridge, 36 the wing's
 *          outermost point
 *   37-41  lower edge of the nose from wing A to wing B (39 under the tip)
 *   42, 43 nose side B: 42 the wing's outermost point, 43 where it meets the
 *          bridge
 *   44     not read (a tracker's bridge point may go here)
 *   45     mouth corner A      51  mouth corner B
 *   46-50  lower lip, outer edge, from side A to side B (48 its centre)
 *   52-56  upper lip, outer edge, from side B to side A (54 its centre)
 *   57-61  lower lip, inner edge, from side A to side B (59 its centre)
 *   62-66  upper lip, inner edge, from side B to side A (64 its centre)
 *   67-87  face contour, 21 points from side A's end (about eye height) over
 *          the chin (77) to side B's end
 *   88, 89 only the visibility is read: of eye A's and eye B's centre (is
 *          the pupil seen); the positions are not read
 *   90-93  not read (their visibilities count only in the face's score)
 * From the common 68-point layout (0-16 jaw, 17-21 and 22-26 brows, 27-30
 * bridge, 31-35 nose base, 36-41 and 42-47 eyes, 48-59 outer and 60-67 inner
 * lips; its 0, 17, 36 and 48 on the image's left, side A):
 *   contour 67-87: the jaw 0-16 resampled along its curve into 21 points
 *          (67 = 0, 77 = 8, 87 = 16)
 *   brow A 0-7: 0 = 17, 4 = 21; the 68-point brow is one line, so both
 *          edges come from 18, 19, 20: lower edge 1-3 moved down and upper
 *          edge 5-7 (20, 19, 18) moved up by half the brow's thickness (or
 *          taken as they are); brow B 8-15 the same from 26, 25, 24, 23, 22
 *   eye A 16-23: 36, 41, mid(41, 40), 40, 39, 38, mid(38, 37), 37
 *   eye B 24-31: 45, 46, mid(46, 47), 47, 42, 43, mid(43, 44), 44
 *   nose: 32 = 30, 33 = 27, 35 = mid(29, 31), 36 = 31 moved outward to the
 *          wing's edge (or 31), 37-41 = 31-35, 42 = 35 moved outward (or 35),
 *          43 = mid(29, 35)
 *   lips: 45 = 48, 51 = 54, 46-50 = 59, 58, 57, 56, 55; 52-56 = 53, 52, 51,
 *          50, 49; 57-61 = 60, 67, 66, 65, 64; 62-66 = 64, 63, 62, 61, 60
 *   visibilities 88 and 89: 1 while the eye is open. The README's labelled
 *   picture shows every point on a real face.
 *
 * What the other fields change: the box (detection-image pixels) bounds how
 * far the mesh items fade toward the frame's edge and is logged; the face id
 * ties a face's history across frames (a new id starts a new face); pitch and
 * yaw foreshorten and fade the reshaping on a turned head; the visibilities
 * fade the teeth pass where its points are hidden and their mean is the face's
 * score. Points 0-89 and all the angles must be finite numbers.
 *
 * Coordinates are pixels of the engine's detection image, not of the frame:
 * with m = min(width, height), the detection scale is 4, or m / 180 when
 * m / 4 < 180; the detection image is (width / scale) x (height / scale),
 * truncated. A 1280x720 frame has a 320x180 detection image, so a landmark at
 * frame pixel (640, 360) is passed as (160, 90); a 512x512 frame has a 180x180
 * detection image (scale 512/180), so frame pixel (256, 128) becomes (90, 45). */
#define LUMORA_TRACKED_FACE_STRIDE 22828u
#define LUMORA_TRACKED_FACE_POINTS 94u
/* int32 box: x, y, width, height. */
#define LUMORA_TRACKED_FACE_BOX_OFFSET 3076u
/* 94 points of float x, y. */
#define LUMORA_TRACKED_FACE_POINTS_OFFSET 3128u
/* 94 float visibilities, 0..1. */
#define LUMORA_TRACKED_FACE_VISIBILITY_OFFSET 3880u
/* int32 face id: the same id in consecutive frames means the same face. */
#define LUMORA_TRACKED_FACE_ID_OFFSET 4260u
/* float angles in degrees: pitch > 0 looking down, yaw > 0 turned toward the
 * image's left, roll > 0 clockwise in the image. */
#define LUMORA_TRACKED_FACE_PITCH_OFFSET 4264u
#define LUMORA_TRACKED_FACE_YAW_OFFSET 4268u
#define LUMORA_TRACKED_FACE_ROLL_OFFSET 4272u

/* Helpers that fill one tracked-face record on the offsets above, compiled into
 * the caller (nothing is exported for them). record points at the first byte of
 * one record; start from a zeroed record, so fields left unset read as 0.
 * Values are stored in the host's byte order, little-endian on every platform
 * the library is built for. */
static inline void lumora_tracked_face_set_box(void* record, int32_t x, int32_t y, int32_t width,
                                               int32_t height) {
    const int32_t box[4] = {x, y, width, height};
    memcpy((unsigned char*)record + LUMORA_TRACKED_FACE_BOX_OFFSET, box, sizeof box);
}

/* Point index (0 to LUMORA_TRACKED_FACE_POINTS - 1) at (x, y), detection-image
 * pixels. Returns LUMORA_OK, or LUMORA_ERROR_INVALID_ARGUMENT for an index out
 * of range (nothing written). */
static inline int lumora_tracked_face_set_point(void* record, uint32_t index, float x, float y) {
    const float point[2] = {x, y};
    if (index >= LUMORA_TRACKED_FACE_POINTS) return LUMORA_ERROR_INVALID_ARGUMENT;
    memcpy((unsigned char*)record + LUMORA_TRACKED_FACE_POINTS_OFFSET + index * sizeof point, point, sizeof point);
    return LUMORA_OK;
}

/* Visibility of point index, 0 (hidden) to 1 (seen). Returns as
 * lumora_tracked_face_set_point does. */
static inline int lumora_tracked_face_set_visibility(void* record, uint32_t index, float visibility) {
    if (index >= LUMORA_TRACKED_FACE_POINTS) return LUMORA_ERROR_INVALID_ARGUMENT;
    memcpy((unsigned char*)record + LUMORA_TRACKED_FACE_VISIBILITY_OFFSET + index * sizeof visibility, &visibility,
           sizeof visibility);
    return LUMORA_OK;
}

static inline void lumora_tracked_face_set_id(void* record, int32_t id) {
    memcpy((unsigned char*)record + LUMORA_TRACKED_FACE_ID_OFFSET, &id, sizeof id);
}

/* Angles in degrees, signs as documented at LUMORA_TRACKED_FACE_PITCH_OFFSET. */
static inline void lumora_tracked_face_set_angles(void* record, float pitch, float yaw, float roll) {
    memcpy((unsigned char*)record + LUMORA_TRACKED_FACE_PITCH_OFFSET, &pitch, sizeof pitch);
    memcpy((unsigned char*)record + LUMORA_TRACKED_FACE_YAW_OFFSET, &yaw, sizeof yaw);
    memcpy((unsigned char*)record + LUMORA_TRACKED_FACE_ROLL_OFFSET, &roll, sizeof roll);
}

/* Creates an engine for one frame description and one resource directory.
 * info is copied; resource_dir is copied (null counts as empty). An empty
 * resource directory gives a handle that only converts frames, touching no GPU;
 * any other must name an existing directory.
 * On success *handle receives the new handle; on failure it receives null,
 * except with LUMORA_ERROR_PROCESSING_OFF and LUMORA_ERROR_INVALID_ARGUMENT,
 * where it is left as it was. Returns LUMORA_OK, LUMORA_ERROR_INVALID_ARGUMENT
 * (null handle or info, a frame side of 0 or above LUMORA_MAX_FRAME_SIDE, a
 * resource directory that is not an existing directory),
 * LUMORA_ERROR_NO_RENDERER, LUMORA_ERROR_INIT_FAILED, LUMORA_ERROR_PROCESSING_OFF
 * or LUMORA_ERROR_BUSY (the handle variable left as it was). */
LUMORA_API int lumora_engine_create_handle(void** handle, const ImageInfo* info,
                                           const char* resource_dir);

/* Destroys an engine and frees everything it holds. Null is ignored. */
LUMORA_API void lumora_engine_destroy_handle(void* handle);

/* Processes one frame: reads in (borrowed for the call), writes out (the
 * format and size of info; borrowed for the call), applies params (count
 * records, copied). in and out may be the same buffer only when the input and
 * output byte counts agree. Returns LUMORA_OK; LUMORA_ERROR_NO_HANDLE for a null
 * handle; LUMORA_ERROR_INVALID_ARGUMENT (null info, in or out, output size other
 * than the input size, a format outside 0-4, NV12 with an odd side, a negative
 * count, null params with a positive count), in which case out is untouched;
 * LUMORA_ERROR_OUT_OF_MEMORY or LUMORA_ERROR_BUSY, in which case out is untouched;
 * LUMORA_ERROR_PROCESSING_OFF, in which case the input bytes were copied to out
 * as they stand (at most as many bytes as out holds). */
LUMORA_API int lumora_engine_run(void* handle, void* out, const void* in, const ImageInfo* info,
                                 const EffectParam* params, int count);

/* Installs the host's log callback: every later log line, formatted and
 * NUL-terminated, goes to it instead of standard output. The text is borrowed
 * for the call. The callback must not call into the engine: such a call does
 * nothing (see Threads above) and its lines are dropped. Null is ignored: the
 * installed callback stays. */
LUMORA_API void lumora_engine_set_log_callback(void (*callback)(const char* line));

/* Hands over the host's tracked faces: count records of
 * LUMORA_TRACKED_FACE_STRIDE bytes. The array is not copied: it is read again
 * on every detection frame, so keep it valid (it may be updated in place)
 * until the next call of this function. Null or a count below 1 clears it.
 * A record is left out (one error line per face id) when its points 0-89,
 * visibilities or angles hold a value that is not a finite number, when its
 * box is less than one pixel wide or high, or when its box or one of points
 * 0-89 lies outside the detection image by more than the box's width or
 * height (each taken at most the image's). Of the records kept, the first
 * LUMORA_MAX_FACES are used and the rest ignored, with one error line per call
 * of this function while there are more. Two records with the same id share
 * one face history: only the later takes the effects (one error line per id). */
#define LUMORA_MAX_FACES 16
LUMORA_API void lumora_engine_set_tracked_faces(const void* faces, int count);

/* The version text, "v3.0.5"; static, never freed. */
LUMORA_API const char* lumora_engine_get_version(void);

/* Read by hybrid-graphics drivers to pick the discrete GPU; both hold 1. */
LUMORA_API extern uint32_t NvOptimusEnablement;
LUMORA_API extern uint32_t AmdPowerXpressRequestHighPerformance;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define LUMORA_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define LUMORA_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
LUMORA_STATIC_ASSERT(sizeof(ImageInfo) == 24, "ImageInfo is 24 bytes");
LUMORA_STATIC_ASSERT(sizeof(EffectParam) == 1032, "EffectParam is 1032 bytes");
LUMORA_STATIC_ASSERT(offsetof(EffectParam, name) == 4, "EffectParam.name at 4");
LUMORA_STATIC_ASSERT(offsetof(EffectParam, value) == 1028, "EffectParam.value at 1028");
#undef LUMORA_STATIC_ASSERT

#endif /* LUMORA_ENGINE_H */
