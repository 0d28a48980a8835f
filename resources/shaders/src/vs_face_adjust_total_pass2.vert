// Vertex stage of the face reshaping's frame pass: moves each vertex of the
// 66x66-cell grid over the crop square by the displacements of the maps.
//
// a_position: clip coordinates of the vertex on the detection image, y growing
//   downward with the rows (so it is negated for the output, where clip y = +1
//   is row 0).
// a_texcoord0: the vertex's crop fraction (0 to 1 over the crop square, one
//   cell outside it on every side).
// s_texColor1, s_texColor2: the slider and the item map (displacement_map.glsl),
//   read here (vertex texture fetch) as u_vType.x says: bit 0 the slider map,
//   bit 1 the item map; the other map is not current this frame.
// u_texMapSize.xy: the maps' size (65). u_srcSize.xy: the detection image
//   size; u_cropSize.xy: the crop square's (pixels of the detection image).
// u_boundFix.x: 1 fades the displacements to 0 toward the crop border, so the
//   moved grid still covers the whole frame; 0 would not fade.
in vec2 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;
uniform sampler2D s_texColor1;
uniform sampler2D s_texColor2;
uniform vec4 u_vType;
uniform vec4 u_texMapSize;
uniform vec4 u_srcSize;
uniform vec4 u_cropSize;
uniform vec4 u_boundFix;

#include "displacement_map.glsl"

// Width of the border fade, crop fractions (5 cells).
const float kFadeWidth = 0.078125;

void main()
{
    vec2 mapCoord = (a_texcoord0 * (u_texMapSize.xy - 1.0) + 0.5) / u_texMapSize.xy;
    int maps = int(u_vType.x + 0.5);
    vec2 d = vec2(0.0);
    if ((maps & 1) != 0) {
        d += decodeDisplacement(textureLod(s_texColor1, mapCoord, 0.0));
    }
    if ((maps & 2) != 0) {
        d += decodeDisplacement(textureLod(s_texColor2, mapCoord, 0.0));
    }
    vec2 inside = min(a_texcoord0, 1.0 - a_texcoord0);
    d *= mix(1.0, smoothstep(0.0, kFadeWidth, min(inside.x, inside.y)), u_boundFix.x);

    // The frame is read where the vertex was; the vertex is drawn where it moved.
    v_texcoord0 = (a_position + 1.0) * 0.5;
    vec2 moved = a_position + 2.0 * d * u_cropSize.xy / max(u_srcSize.xy, vec2(1.0));
    gl_Position = vec4(moved.x, -moved.y, 0.0, 1.0);
}
