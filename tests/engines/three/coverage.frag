// GLSL ES 3.0: a plain page's alpha is the coverage.
precision mediump float;
uniform sampler2D u_page;
uniform vec4 u_color;
in vec2 v_uv;
out vec4 fragColor;

void main() {
  fragColor = vec4(u_color.rgb, u_color.a * texture(u_page, v_uv).a);
}
