// Mesh items, one batch on one face: the batch's distortions, which the
// pass's blending adds to the map so far (see displacement_map.glsl; content at crop point p is drawn at
// p + d(p)). Each distortion acts within its radius and fades out smoothly.
//
// u_param[0]: height over width of the detection image, the face's roll
//   (radians, 0 upright, growing clockwise on screen), the turn of yaw and of
//   pitch (radians, clamped; the radius already carries them).
// u_param[1]: x 0 on the frame's first map pass, 1 on later ones (the map so
//   far is not read); y, z the map size; w the bump's exponent (2).
// u_itemCount.x: records in u_item.
// u_item: records of two vec4: (kind, strength, centre x, y in clip
//   coordinates of the detection image, y down) and (radius as a fraction of
//   the image's shorter side, direction, turn divisor, 0). Kinds: 1 push along
//   the direction (degrees from the eye line, 0 toward side B, 90 toward the
//   chin); 2 enlarge and 3 shrink about the centre; 4 and 5 move along the
//   direction (whole radians in image axes, toward or away from a target).
//   Strength 0 to 1 is neutral to full.
in vec2 v_texcoord0;
out vec4 o_color;
uniform vec4 u_param[2];
uniform vec4 u_itemCount;
uniform vec4 u_item[200];

#include "displacement_map.glsl"

const int kRecords = 100;
// Shift at full strength, in radii: with bump()'s slope of 1.54 it stays a
// third below a fold.
const float kPush = 0.4;
// Scaling at full strength.
const float kScale = 0.45;

void main()
{
    vec2 p = mapTexelToCrop(v_texcoord0, u_param[1].yz);
    vec2 d = vec2(0.0);

    // Clip coordinates of the detection image to crop fractions.
    float aspect = u_param[0].x;
    vec2 toCrop = vec2(min(1.0, 1.0 / aspect), min(aspect, 1.0)) * 0.5;
    float radiusToCrop = min(aspect, 1.0 / aspect);
    float roll = u_param[0].y;
    int count = min(int(u_itemCount.x + 0.5), kRecords);
    for (int j = 0; j < count; ++j) {
        vec4 a = u_item[2 * j];
        vec4 b = u_item[2 * j + 1];
        int kind = int(a.x + 0.5);
        float r = b.x * radiusToCrop;
        if (kind < 1 || kind > 5 || !(r > 0.0)) {
            continue;
        }
        vec2 c = 0.5 + a.zw * toCrop;
        float s = length(p - c) / r;
        if (s >= 1.0) {
            continue;  // beyond the radius the distortion adds nothing
        }
        float w = pow(bump(s), 0.5 * u_param[1].w);
        if (kind == 2 || kind == 3) {
            d += (p - c) * ((kind == 2 ? kScale : -kScale) * a.y * w);
        } else {
            float angle = kind == 1 ? radians(b.y) + roll : b.y;
            d += vec2(cos(angle), sin(angle)) * (kPush * a.y * r * w);
        }
    }
    o_color = encodeDisplacement(d);
}
