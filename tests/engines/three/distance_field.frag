// GLSL ES 3.0, single channel: u_page is the page, v_uv the glyph's texture
// coordinate, u_pxRange = distanceRange x scale.
precision mediump float;
uniform sampler2D u_page;
uniform vec4 u_color;
uniform float u_pxRange;
in vec2 v_uv;
out vec4 fragColor;

void main() {
  float distance = texture(u_page, v_uv).a;
  float coverage = clamp((distance - 0.5) * u_pxRange + 0.5, 0.0, 1.0);
  fragColor = vec4(u_color.rgb, u_color.a * coverage);
}
