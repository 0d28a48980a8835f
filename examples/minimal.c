/* minimal: the smallest real host of the lumora engine. It creates an engine
 * for a 1280x720 B,G,R,A frame, hands over one face, runs one frame with skin
 * smoothing and a colour table, checks every result and destroys the engine.
 *
 *   minimal [RESOURCE_DIR]   (an installation's PREFIX/share/lumora/resources)
 *
 * Build it against an installation with pkg-config or CMake (README); built
 * with LUMORA_RESOURCE_DIR defined (the CMake package's variable, or
 * pkg-config's resourcedir) it uses that directory when none is given. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <lumora_engine.h>

static void print_log_line(const char* line) {
    fputs(line, stderr);
}

/* A stand-in for your tracker: one face of 94 landmarks laid out on a grid in
 * the face's box. Coordinates are pixels of the engine's detection image,
 * which for 1280x720 is 320x180 (the frame scaled down by 4). */
static int describe_face(void* record) {
    const int32_t x = 120, y = 40, width = 80, height = 100;
    uint32_t i;
    lumora_tracked_face_set_box(record, x, y, width, height);
    for (i = 0; i < LUMORA_TRACKED_FACE_POINTS; ++i) {
        const float px = (float)x + (float)(i % 10) * (float)width / 9.0f;
        const float py = (float)y + (float)(i / 10) * (float)height / 9.0f;
        if (lumora_tracked_face_set_point(record, i, px, py) != LUMORA_OK ||
            lumora_tracked_face_set_visibility(record, i, 1.0f) != LUMORA_OK)
            return LUMORA_ERROR_INVALID_ARGUMENT;
    }
    lumora_tracked_face_set_id(record, 1); /* the same id in the next frame: the same face */
    lumora_tracked_face_set_angles(record, 0.0f, 0.0f, 0.0f);
    return LUMORA_OK;
}

/* One frame: the face handed over, then smoothing and a colour table. */
static int run_frame(void* engine, const ImageInfo* info, const unsigned char* in, unsigned char* out,
                     void* face) {
    EffectParam params[2];
    int result = describe_face(face);
    if (result != LUMORA_OK) return result;
    /* The array is borrowed: it stays valid until the next call of this function. */
    lumora_engine_set_tracked_faces(face, 1);

    /* Category 0: id 1 is the smoothing strength (0 to 1); id 0 a colour table,
     * named relative to the resource directory, with its strength. */
    memset(params, 0, sizeof params);
    params[0].code = LUMORA_EFFECT_BASE | 1;
    params[0].value = 0.6f;
    params[1].code = LUMORA_EFFECT_BASE | 0;
    strcpy(params[1].name, "FilterResource/lut/warm.png");
    params[1].value = 0.8f;
    result = lumora_engine_run(engine, out, in, info, params, 2);
    lumora_engine_set_tracked_faces(NULL, 0);
    return result;
}

int main(int argc, char** argv) {
    /* Field order: in_width, out_width, in_height, out_height, in_format,
     * out_format. The engine does not scale: the output size is the input size. */
    const ImageInfo info = {1280, 1280, 720, 720, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    const size_t bytes = lumora_frame_byte_count(info.in_format, info.in_width, info.in_height);
    unsigned char* in;
    unsigned char* out;
    void* face;
    void* engine = NULL;
    size_t i, changed = 0;
    int result;

    const char* resources = argc == 2 ? argv[1] : NULL;
#ifdef LUMORA_RESOURCE_DIR
    if (argc == 1) resources = LUMORA_RESOURCE_DIR;
#endif
    if (!resources) {
        fprintf(stderr, "usage: %s RESOURCE_DIR\n", argv[0]);
        return 2;
    }
    in = malloc(bytes);
    out = malloc(bytes);
    face = calloc(1, LUMORA_TRACKED_FACE_STRIDE);
    if (!in || !out || !face) {
        fprintf(stderr, "minimal: out of memory\n");
        free(face);
        free(out);
        free(in);
        return 1;
    }
    /* A warm gradient in memory order B, G, R, A stands in for a camera frame. */
    for (i = 0; i < bytes; i += 4) {
        const size_t column = (i / 4) % info.in_width;
        in[i + 0] = (unsigned char)(90 + column * 40 / info.in_width);
        in[i + 1] = (unsigned char)(120 + column * 60 / info.in_width);
        in[i + 2] = (unsigned char)(170 + column * 60 / info.in_width);
        in[i + 3] = 255;
    }

    lumora_engine_set_log_callback(print_log_line);
    result = lumora_engine_create_handle(&engine, &info, resources);
    if (result == LUMORA_OK) {
        result = run_frame(engine, &info, in, out, face);
        lumora_engine_destroy_handle(engine);
        if (result != LUMORA_OK) fprintf(stderr, "minimal: the frame failed: %d\n", result);
    } else {
        fprintf(stderr, "minimal: engine creation failed: %d\n", result);
    }
    if (result == LUMORA_OK) {
        for (i = 0; i < bytes; ++i) changed += in[i] != out[i];
        printf("minimal: lumora %s ran one %ux%u frame, %zu of %zu bytes changed\n", lumora_engine_get_version(),
               (unsigned)info.in_width, (unsigned)info.in_height, changed, bytes);
    }
    free(face);
    free(out);
    free(in);
    return result == LUMORA_OK ? 0 : 1;
}
