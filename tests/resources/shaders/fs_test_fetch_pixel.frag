// fs_test_fetch reading the previous result from the target at its own
// pixel, where the driver lets a stage read its target.
#extension GL_EXT_shader_framebuffer_fetch : require
in vec2 v_texcoord0;
inout vec4 o_color;
uniform sampler2D s_texColor1;

void main()
{
    vec4 c = o_color;
    o_color = vec4(1.0 - c.r, texture(s_texColor1, v_texcoord0).g, c.b, c.a);
}
